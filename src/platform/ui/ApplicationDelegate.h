#pragma once

namespace platform {

// The app's answers to its launch and to the system's life-cycle events.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    virtual bool applicationDidFinishLaunchingWithOptions() = 0;
    virtual void applicationWillResignActive() {}
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    virtual void applicationDidBecomeActive() {}
    virtual void applicationWillTerminate() {}
    virtual void applicationDidReceiveMemoryWarning() {}
};

enum class LifeCycleEvent { WillResignActive, DidEnterBackground, WillEnterForeground, DidBecomeActive, WillTerminate, MemoryWarning };

}  // namespace platform
