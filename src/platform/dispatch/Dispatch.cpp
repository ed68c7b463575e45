/*
 * Runs work on the main thread, at once or after a delay on the current clock, or on a new
 * detached thread. The main thread is the one the application object lives in. Without an
 * application isMainThread() is therefore false everywhere, and mainAsync() and mainSync() log and
 * drop their task.
 */
#include "platform/dispatch/Dispatch.h"

#include <QCoreApplication>
#include <QThread>

#include "platform/core/Log.h"
#include "platform/dispatch/HandOff.h"
#include "platform/dispatch/Threads.h"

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

bool mainSync(std::function<void()> fn)
{
    // Queuing here and then waiting would deadlock: the event loop could not reach the task while
    // this thread blocks.
    if (isMainThread()) {
        fn();
        return true;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        log(QStringLiteral("mainSync: no application event loop; task dropped"));
        return false;
    }
    // A queued call and a promise rather than a blocking connection: the same wait, with
    // the hand-back visible to thread checkers.
    detail::HandOff handOff(fn);
    // The queued task refers to this frame's fn, which stays alive because wait() returns only
    // after the task has run or been destroyed.
    QMetaObject::invokeMethod(app, handOff.task(), Qt::QueuedConnection);
    if (handOff.wait())
        return true;
    log(QStringLiteral("mainSync: the main thread dropped the task without running it"));
    return false;
}

TimerId after(double seconds, QObject* context, std::function<void()> fn)
{
    return Clock::current().schedule(seconds, context, std::move(fn));
}

void detachThread(std::function<void()> fn)
{
    startThread(std::move(fn)).detach();
}

}  // namespace platform::dispatch
