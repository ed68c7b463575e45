/*
 * Builds the app's window and first screen at launch, starts the services around them and reacts
 * to the application's changes of state. Launch runs in a fixed order: defaults first, then window
 * and navigation, then analytics and sharing, and only after the window is visible the clean-up of
 * earlier runs. The later callbacks work on what launch has built. The project store is not held
 * here; its accessors pass the calls on to ProjectStore.
 */
#include "app/MorvikAppDelegate.h"

#include "BuildSettings.h"
#include "app/AppFolders.h"
#include "app/MorvikMainViewController.h"
#include "app/ProjectStore.h"
#include "app/MorvikScreenSeams.h"
#include "app/ResignActive.h"
#include "app/store/ProjectStoreStack.h"
#include "gallery/MorvikZipExport.h"
#include "platform/core/Log.h"
#include "platform/core/Secrets.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/net/ImageCache.h"
#include "platform/services/Analytics.h"
#include "platform/services/CrashReporter.h"
#include "platform/services/SharingService.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "render/MorvikRenderSweep.h"
#include "settings/MorvikSettingsHelper.h"
#include "widgets/MorvikDesktopNotice.h"
#include "widgets/MorvikStoreReview.h"

namespace {
// Does not own the delegate. It is set by the constructor and is null when no delegate has
// registered itself.
MorvikAppDelegate* sharedDelegate = nullptr;

QString libraryPath()
{
    return AppFolders::applicationLibraryDirectory().toLocalFile();
}
}  // namespace

MorvikAppDelegate::MorvikAppDelegate()
{
    sharedDelegate = this;
}

MorvikAppDelegate::~MorvikAppDelegate()
{
    // Cleared only if it still points here, so destroying an older delegate does not unregister a
    // newer one.
    if (sharedDelegate == this)
        sharedDelegate = nullptr;
}

MorvikAppDelegate* MorvikAppDelegate::shared()
{
    return sharedDelegate;
}

// There is no failing path: it returns true once all the steps have been called.
bool MorvikAppDelegate::applicationDidFinishLaunchingWithOptions()
{
    MorvikSettingsHelper::registerDefaults();
    MorvikDesktopNotice::install();

    // The window has to exist before the navigation controller, which is given a pointer to it
    // below.
    setWindow(new platform::Window());
    m_window->setBackgroundColor(Qt::white);

    auto* mainMenu = new MorvikMainViewController();
    mainMenu->setJustEntered(true);
    m_navigationController = new platform::NavigationController(mainMenu, m_window.get());
    m_navigationController->setNavigationBarHidden(true, false);

    platform::Analytics& analytics = platform::Analytics::shared();
    analytics.startSession(platform::Secrets::value(QStringLiteral("analyticskey")), libraryPath());
    // Connected before the navigation controller becomes the window's root, so a screen shown from
    // then on is logged. Passing analytics as the context ends the connection if that object is
    // destroyed.
    QObject::connect(m_navigationController, &platform::NavigationController::didShowViewController,
                     &analytics, [&analytics](platform::ViewController* screen) {
                         // Taken from the meta-object, so the page is logged under the class of
                         // the actual screen and not as the base ViewController.
                         analytics.logPageView(QString::fromLatin1(screen->metaObject()->className()));
                     });

    m_window->setRootViewController(m_navigationController);
    MorvikScreenSeams::install();
    setupSharingService();
    m_window->makeKeyAndVisible();
    // What renders and soundtrack passes killed in an earlier run left behind, tidied as
    // soon as the store is open (it opens on first use, so that a damaged store is told
    // where it is met).
    ProjectStore::shared().whenOpened(MorvikRenderSweep::sweepAllProjects);
    platform::CrashReporter::shared().start(platform::Secrets::value(QStringLiteral("crashreporterkey")),
                                            libraryPath());
    // A ZIP export killed with the app leaves its hidden partial archive behind.
    MorvikZipExport::removeLeftovers(AppFolders::applicationDocumentsDirectory().toLocalFile());
    return true;
}

// Gathers the keys from Secrets and the "via" text from the build settings, then hands them over
// in a single call, so the service is not configured with only some of them.
void MorvikAppDelegate::setupSharingService()
{
    platform::SharingConfiguration configuration;
    configuration.appId = platform::Secrets::value(QStringLiteral("sharingappid"));
    configuration.publisherId = platform::Secrets::value(QStringLiteral("sharingpublisherid"));
    configuration.facebookAppId = platform::Secrets::value(QStringLiteral("facebookappid"));
    configuration.twitterConsumerKey = platform::Secrets::value(QStringLiteral("twitterconsumerkey"));
    configuration.twitterConsumerSecret = platform::Secrets::value(QStringLiteral("twitterconsumersecret"));
    configuration.via = QString::fromLatin1(build::sharingVia);
    platform::SharingService::shared().configure(configuration);
}

void MorvikAppDelegate::applicationWillResignActive()
{
    platform::log(QStringLiteral("applicationWillResignActive"));
    // The check covers a call that comes before launch has created the controller.
    if (m_navigationController)
        pauseWorkBeforeResigningActive(m_navigationController->viewControllers());
}

// Holds a background task open for a short piece of work on another thread. Without multitasking
// support it returns before a task is begun.
void MorvikAppDelegate::applicationDidEnterBackground()
{
    platform::log(QStringLiteral("applicationDidEnterBackground"));
    platform::Application* application = platform::Application::shared();
    if (!application || !application->isMultitaskingSupported())
        return;
    // The expiry handler has to be passed in before the task's number is known. Both share this
    // holder, so if the call returns 7, a handler that runs later reads 7 and not the initial 0.
    auto expiringTask = std::make_shared<int>(0);
    *expiringTask = application->beginBackgroundTask(
        [application, expiringTask] { application->endBackgroundTask(*expiringTask); });
    // The thread gets its own copy of the number and does not touch the shared holder.
    const int task = *expiringTask;
    platform::dispatch::detachThread([task] {
        platform::log(QStringLiteral("\n\nRunning in the background!\n\n"));
        // Ended from the main thread, where the application object is known to live.
        platform::dispatch::mainAsync([task] {
            // Looked up again, because the application object may be gone by the time this queued
            // call runs.
            if (platform::Application* app = platform::Application::shared())
                app->endBackgroundTask(task);
        });
    });
}

void MorvikAppDelegate::applicationWillEnterForeground()
{
    platform::log(QStringLiteral("applicationWillEnterForeground"));
}

void MorvikAppDelegate::applicationDidBecomeActive()
{
    platform::log(QStringLiteral("applicationDidBecomeActive"));
}

void MorvikAppDelegate::applicationWillTerminate()
{
    platform::log(QStringLiteral("applicationWillTerminate"));
}

void MorvikAppDelegate::applicationDidReceiveMemoryWarning()
{
    platform::log(QStringLiteral("applicationDidReceiveMemoryWarning"));
    // Only the image cache is emptied here; screens and the project store are left alone.
    platform::net::ImageCache::shared().clear();
}

platform::Window* MorvikAppDelegate::window() const
{
    return m_window.get();
}

// Takes ownership and deletes the window held before, so pointers obtained earlier from window()
// are no longer valid after this.
void MorvikAppDelegate::setWindow(platform::Window* window)
{
    m_window.reset(window);
}

platform::NavigationController* MorvikAppDelegate::navigationController() const
{
    return m_navigationController;
}

// This and the two accessors below keep nothing of their own, so callers share the objects that
// ProjectStore manages.
platform::store::ManagedObjectContext* MorvikAppDelegate::managedObjectContext()
{
    return ProjectStore::shared().managedObjectContext();
}

platform::store::ManagedObjectModel* MorvikAppDelegate::managedObjectModel()
{
    return ProjectStore::shared().managedObjectModel();
}

platform::store::PersistentStoreCoordinator* MorvikAppDelegate::persistentStoreCoordinator()
{
    return ProjectStore::shared().persistentStoreCoordinator();
}

QUrl MorvikAppDelegate::AppStoreRateURL()
{
    return MorvikStoreReview::pageURL();
}
