#pragma once

#include "platform/ui/Application.h"

#include <QPointer>
#include <QUrl>
#include <memory>

namespace platform {
class NavigationController;
class Window;
namespace store {
class ManagedObjectContext;
class ManagedObjectModel;
class PersistentStoreCoordinator;
}  // namespace store
}  // namespace platform

// The application object: launches the one window with its navigation controller,
// answers the life-cycle events and hands out the project store.
class MorvikAppDelegate : public platform::ApplicationDelegate {
public:
    MorvikAppDelegate();
    ~MorvikAppDelegate() override;

    // The delegate of the running application, or null before it exists.
    static MorvikAppDelegate* shared();

    bool applicationDidFinishLaunchingWithOptions() override;
    void applicationWillResignActive() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationDidBecomeActive() override;
    void applicationWillTerminate() override;
    void applicationDidReceiveMemoryWarning() override;

    void setupSharingService();

    platform::Window* window() const;
    void setWindow(platform::Window* window);
    platform::NavigationController* navigationController() const;

    platform::store::ManagedObjectContext* managedObjectContext();
    platform::store::ManagedObjectModel* managedObjectModel();
    platform::store::PersistentStoreCoordinator* persistentStoreCoordinator();

    static QUrl AppStoreRateURL();

private:
    std::unique_ptr<platform::Window> m_window;
    QPointer<platform::NavigationController> m_navigationController;
};
