#pragma once

#include <QMutex>
#include <QObject>
#include <functional>
#include <map>
#include <memory>

#include "platform/ui/ApplicationDelegate.h"

namespace platform {

class SleepWatcher;

// The one application object of the process. It owns no window; it turns the
// system's sleep and wake (SleepWatcher) and the quit into the delegate's life-cycle
// events, always in the order active -> inactive -> background -> inactive -> active,
// each step once. The window losing the focus, being minimised or hidden, or the
// screen locking are no life-cycle events: work goes on behind other windows.
class Application : public QObject {
    Q_OBJECT
public:
    // The application of this process, or nullptr before one exists.
    static Application* shared();

    // The delegate is not owned and must outlive the application object.
    explicit Application(ApplicationDelegate* delegate, QObject* parent = nullptr);
    ~Application() override;

    ApplicationDelegate* delegate() const;

    // Calls the delegate's applicationDidFinishLaunchingWithOptions (once; later calls
    // return its first answer).
    bool launch();

    // Delivers one event to the delegate. An event that repeats the current state is
    // dropped, and a step that skips one (background while active) delivers the missing
    // step first. Nothing is delivered before or during launch, or after termination.
    void post(LifeCycleEvent event);

    // Going to sleep => WillResignActive and DidEnterBackground, both before the
    // watcher lets the system sleep; waking => WillEnterForeground and DidBecomeActive.
    void watchSleep(SleepWatcher* watcher);

    // Work the app wants to finish after entering the background. A desktop process is
    // never suspended, so a task only expires when the app terminates with it open.
    // Safe to call from any thread; returns 0 never, ids start at 1.
    int beginBackgroundTask(std::function<void()> expiry);
    void endBackgroundTask(int id);
    int openBackgroundTaskCount() const;
    bool isMultitaskingSupported() const;

signals:
    // After the delegate's applicationDidReceiveMemoryWarning, for screens that listen.
    void memoryWarning();

private:
    enum class State { NotLaunched, Launching, Inactive, Active, Background, Terminated };

    void expireBackgroundTasks();

    ApplicationDelegate* m_delegate;
    State m_state = State::NotLaunched;
    bool m_launchResult = false;

    mutable QMutex m_tasksMutex;
    int m_nextTaskId = 1;
    std::map<int, std::function<void()>> m_tasks;
};

// The entry point's run loop: creates the QApplication, the delegate (factory), the
// Application, launches and runs the event loop; returns the loop's result. A factory
// that gives no delegate ends the run at once with 0.
int applicationMain(int argc, char** argv, const std::function<std::unique_ptr<ApplicationDelegate>()>& makeDelegate);

}  // namespace platform
