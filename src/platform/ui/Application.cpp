#include "platform/ui/Application.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <vector>

#include "platform/core/Log.h"
#include "platform/device/SleepWatcher.h"

namespace platform {
namespace {

Application* sharedApplication = nullptr;

}  // namespace

Application* Application::shared()
{
    return sharedApplication;
}

Application::Application(ApplicationDelegate* delegate, QObject* parent) : QObject(parent), m_delegate(delegate)
{
    if (sharedApplication)
        log(QStringLiteral("A second application object replaces the first"));
    sharedApplication = this;
    if (QCoreApplication* qt = QCoreApplication::instance())
        connect(qt, &QCoreApplication::aboutToQuit, this, [this] { post(LifeCycleEvent::WillTerminate); });
}

Application::~Application()
{
    if (sharedApplication == this)
        sharedApplication = nullptr;
}

ApplicationDelegate* Application::delegate() const
{
    return m_delegate;
}

bool Application::launch()
{
    if (m_state != State::NotLaunched)
        return m_launchResult;
    if (!m_delegate) {
        log(QStringLiteral("Application launched without a delegate"));
        return false;
    }
    // Events that come while the delegate launches (its window showing, say) are
    // dropped: the life cycle starts once it has launched.
    m_state = State::Launching;
    m_launchResult = m_delegate->applicationDidFinishLaunchingWithOptions();
    m_state = State::Inactive;
    // A desktop app is active from its launch until the system sleeps.
    post(LifeCycleEvent::DidBecomeActive);
    return m_launchResult;
}

void Application::post(LifeCycleEvent event)
{
    if (m_state == State::NotLaunched || m_state == State::Launching || m_state == State::Terminated)
        return;
    // Each state is set before the delegate runs, so an event the delegate causes
    // itself (hiding a window, say) finds the new state and is not delivered twice.
    switch (event) {
    case LifeCycleEvent::WillResignActive:
        if (m_state == State::Active) {
            m_state = State::Inactive;
            m_delegate->applicationWillResignActive();
        }
        break;
    case LifeCycleEvent::DidEnterBackground:
        if (m_state == State::Background)
            break;
        post(LifeCycleEvent::WillResignActive);
        m_state = State::Background;
        m_delegate->applicationDidEnterBackground();
        break;
    case LifeCycleEvent::WillEnterForeground:
        if (m_state == State::Background) {
            m_state = State::Inactive;
            m_delegate->applicationWillEnterForeground();
        }
        break;
    case LifeCycleEvent::DidBecomeActive:
        if (m_state == State::Active)
            break;
        post(LifeCycleEvent::WillEnterForeground);
        m_state = State::Active;
        m_delegate->applicationDidBecomeActive();
        break;
    case LifeCycleEvent::WillTerminate:
        m_state = State::Terminated;
        expireBackgroundTasks();
        m_delegate->applicationWillTerminate();
        break;
    case LifeCycleEvent::MemoryWarning:
        m_delegate->applicationDidReceiveMemoryWarning();
        emit memoryWarning();
        break;
    }
}

void Application::watchSleep(SleepWatcher* watcher)
{
    if (!watcher)
        return;
    // Direct connections: the delegate has paused the work before the watcher lets
    // the system go to sleep.
    connect(watcher, &SleepWatcher::goingToSleep, this, [this] { post(LifeCycleEvent::DidEnterBackground); });
    connect(watcher, &SleepWatcher::wokeUp, this, [this] { post(LifeCycleEvent::DidBecomeActive); });
}

int Application::beginBackgroundTask(std::function<void()> expiry)
{
    QMutexLocker lock(&m_tasksMutex);
    const int id = m_nextTaskId++;
    m_tasks.emplace(id, std::move(expiry));
    return id;
}

void Application::endBackgroundTask(int id)
{
    QMutexLocker lock(&m_tasksMutex);
    if (m_tasks.erase(id) == 0)
        log(QStringLiteral("Background task %1 is not running").arg(id));
}

int Application::openBackgroundTaskCount() const
{
    QMutexLocker lock(&m_tasksMutex);
    return int(m_tasks.size());
}

bool Application::isMultitaskingSupported() const
{
    return true;
}

void Application::expireBackgroundTasks()
{
    std::vector<std::function<void()>> expiries;
    {
        QMutexLocker lock(&m_tasksMutex);
        for (const auto& [id, expiry] : m_tasks)
            expiries.push_back(expiry);
    }
    // Outside the lock: an expiry handler normally ends its own task.
    for (const auto& expiry : expiries)
        if (expiry)
            expiry();
    QMutexLocker lock(&m_tasksMutex);
    m_tasks.clear();
}

}  // namespace platform
