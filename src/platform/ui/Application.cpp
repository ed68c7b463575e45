#include "platform/ui/Application.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMutexLocker>
#include <QWidget>
#include <QWindowStateChangeEvent>
#include <vector>

#include "platform/core/Log.h"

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
    if (qGuiApp) {
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &Application::applicationStateChanged);
        connect(qGuiApp, &QCoreApplication::aboutToQuit, this, [this] { post(LifeCycleEvent::WillTerminate); });
    }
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
    if (qGuiApp && QGuiApplication::applicationState() == Qt::ApplicationActive)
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

void Application::watchWindow(QWidget* window)
{
    if (window)
        window->installEventFilter(this);
}

bool Application::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Hide:
        post(LifeCycleEvent::DidEnterBackground);
        break;
    case QEvent::Show:
        windowCameBack();
        break;
    case QEvent::WindowStateChange: {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        const bool minimised = static_cast<QWidget*>(watched)->isMinimized();
        if (minimised)
            post(LifeCycleEvent::DidEnterBackground);
        else if (change->oldState().testFlag(Qt::WindowMinimized))
            windowCameBack();
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void Application::windowCameBack()
{
    post(LifeCycleEvent::WillEnterForeground);
    // Qt reports no change when the app never stopped being the active one (a window
    // minimised without losing focus, or a platform without activation).
    if (qGuiApp && QGuiApplication::applicationState() == Qt::ApplicationActive)
        post(LifeCycleEvent::DidBecomeActive);
}

void Application::applicationStateChanged(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationActive:
        post(LifeCycleEvent::DidBecomeActive);
        break;
    case Qt::ApplicationInactive:
        post(LifeCycleEvent::WillResignActive);
        break;
    case Qt::ApplicationHidden:
    case Qt::ApplicationSuspended:
        post(LifeCycleEvent::DidEnterBackground);
        break;
    }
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
