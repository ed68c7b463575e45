/*
 * Prepares the process for launch and decides whether it may run at all. makeDelegate() claims the
 * data folder first, then opens the log, connects the store's notices and returns the delegate. A
 * later launch on the same folder reaches bringWindowForward() through the claim's signal.
 */
#include "app/MorvikStartUp.h"

#include <QCoreApplication>

#include "app/AppFolders.h"
#include "app/MorvikAppDelegate.h"
#include "app/ProjectStore.h"
#include "app/ProjectStoreNotice.h"
#include "app/SingleInstance.h"
#include "app/store/ProjectStoreStack.h"
#include "platform/core/Log.h"
#include "platform/ui/Window.h"

namespace MorvikStartUp {
namespace {

// Does nothing while there is no delegate or window yet. A minimized window is restored first,
// because raising alone would not bring it back.
void bringWindowForward()
{
    MorvikAppDelegate* delegate = MorvikAppDelegate::shared();
    platform::Window* window = delegate ? delegate->window() : nullptr;
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
    platform::log(QStringLiteral("Another launch brought the window forward"));
}

}  // namespace

std::unique_ptr<MorvikAppDelegate> makeDelegate()
{
    const QString dataFolder = AppFolders::applicationLibraryDirectory().toLocalFile();
    // Before anything is written: a second launch on the folder only wakes the first.
    SingleInstance* instance = SingleInstance::claim(dataFolder, QCoreApplication::instance());
    if (!instance)
        return nullptr;
    QObject::connect(instance, &SingleInstance::activationRequested, instance, bringWindowForward);
    platform::Log::installQtMessageHandler();
    // The file name is appended without a separator, so the folder path has to end with a slash.
    platform::Log::setFile(dataFolder + QStringLiteral("morvik.log"));
    // Both notices are in place before the delegate exists, so store trouble met through it can be
    // told.
    ProjectStore::shared().setUnresolvedErrorNotice(ProjectStoreNotice::show);
    ProjectStore::shared().setStoreNotice(ProjectStoreNotice::tell);
    if (instance->isFolderReadOnly())
        ProjectStoreNotice::tellFolderReadOnly(dataFolder);
    return std::make_unique<MorvikAppDelegate>();
}

}  // namespace MorvikStartUp
