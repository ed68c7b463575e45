// Starts the app as its entry point does, opens the gallery (expanded, so the clips
// show), opens the menu of the newest project or of its first clip and chooses delete,
// then answers every alert as a user would. Prints the alerts (as ProbeSupport does),
// then "left" once no alert has been over the window for a while. Used by
// StoreFailureTest.
//   gallery_delete_probe project|clip
#include <QApplication>
#include <QElapsedTimer>

#include "ProbeSupport.h"
#include "app/MorvikAppDelegate.h"
#include "gallery/MorvikGalleryLocalController.h"
#include "gallery/MorvikGalleryLocalMenu.h"
#include "gallery/MorvikGalleryViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"

using probe::print;

namespace {

// Asks for the menu the case names; false while the list does not show its header or row yet.
bool askForMenu(MorvikGalleryLocalController* list, bool ofClip)
{
    platform::TableView* table = list ? list->table() : nullptr;
    if (!table || table->numberOfSections() < 1)
        return false;
    if (!ofClip) {
        MorvikGalleryLocalProject* header = list->headerForSection(0);
        if (header)
            list->headerTouchedCallback(header);
        return header != nullptr;
    }
    if (table->numberOfRows(0) < 1 || !table->cellForRow({0, 0}))
        return false;
    list->didSelectRow(*table, {0, 0});
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication qtApp(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Morvik"));
    const QString target = argc == 2 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (target != QLatin1String("project") && target != QLatin1String("clip"))
        return 64;
    probe::LaunchedApp app;
    if (const std::optional<int> status = probe::launchApp(&app))
        return *status;
    MorvikAppDelegate* delegate = app.delegate.get();
    probe::AlertAnswerer answerer(delegate->window());
    MorvikGalleryLocalController::setExpanded(true);
    delegate->navigationController()->pushViewController(new MorvikGalleryViewController, false);

    enum class Step { OpenMenu, ChooseDelete, WaitForQuiet } step = Step::OpenMenu;
    QElapsedTimer sinceStep;
    return probe::runWatching([&] {
        answerer.poll();
        MorvikGalleryLocalController* list = MorvikGalleryViewController::localController();
        switch (step) {
        case Step::OpenMenu:
            if (answerer.shown() == 0 && askForMenu(list, target == QLatin1String("clip"))) {
                step = Step::ChooseDelete;
                sinceStep.start();
            }
            break;
        case Step::ChooseDelete:
            // Chosen once the menu has slid in, as a user would.
            if (list && list->menuView() && sinceStep.elapsed() > 600) {
                list->menuView()->doWhatItDoes(MorvikGalleryLocalMenu::DeleteItem);
                step = Step::WaitForQuiet;
                sinceStep.start();
            }
            break;
        case Step::WaitForQuiet:
            if (answerer.shown() > 0)
                sinceStep.start();
            else if (sinceStep.elapsed() > 1500) {
                print(QStringLiteral("left"));
                QCoreApplication::exit(0);
            }
            break;
        }
    });
}
