#include "platform/dispatch/Dispatch.h"

#include <QCoreApplication>
#include <QThread>
#include <future>
#include <memory>
#include <thread>

#include "platform/core/Log.h"

namespace platform::dispatch {

bool isMainThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void mainAsync(std::function<void()> fn)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        log(QStringLiteral("mainAsync: no application event loop; task dropped"));
        return;
    }
    QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

void mainSync(std::function<void()> fn)
{
    if (isMainThread()) {
        fn();
        return;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        log(QStringLiteral("mainSync: no application event loop; task dropped"));
        return;
    }
    // A queued call and a promise rather than a blocking connection: the same wait, with
    // the hand-back visible to thread checkers. Shared, as the main thread may still be
    // inside set_value() when this thread returns.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    QMetaObject::invokeMethod(app, [&fn, done] {
        fn();
        done->set_value();
    }, Qt::QueuedConnection);
    finished.wait();
}

TimerId after(double seconds, QObject* context, std::function<void()> fn)
{
    return Clock::current().schedule(seconds, context, std::move(fn));
}

void detachThread(std::function<void()> fn)
{
    std::thread(std::move(fn)).detach();
}

}  // namespace platform::dispatch
