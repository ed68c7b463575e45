// Starts the app as its entry point does, opens the project screen on the newest
// stored project and gives it a new title in the info tab, then answers every alert
// as a user would. Prints the alerts (as ProbeSupport does), then "title", what the
// title field shows and what the record holds, tab-separated, once no alert is left;
// "no project" (after the alerts) when the store lists none, "not started" when
// another instance holds the data folder. Used by StoreFailureTest.
//   project_title_probe <new title>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>

#include "ProbeSupport.h"
#include "app/MorvikAppDelegate.h"
#include "app/store/ProjectRecord.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "project/MorvikInfoViewController.h"
#include "project/MorvikProjectViewController.h"

using probe::print;

namespace {

// Out of line: inlined into the timer's lambda, the QPointer reads trip GCC's null
// dereference warning.
[[gnu::noinline]] MorvikInfoViewController* shownInfoTab(const QPointer<MorvikProjectViewController>& screen)
{
    MorvikProjectViewController* current = screen.data();
    return current ? qobject_cast<MorvikInfoViewController*>(current->contentController()) : nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication qtApp(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Morvik"));
    if (argc != 2)
        return 64;
    const QString typed = QString::fromLocal8Bit(argv[1]);
    probe::LaunchedApp app;
    if (const std::optional<int> status = probe::launchApp(&app))
        return *status;
    MorvikAppDelegate* delegate = app.delegate.get();
    probe::AlertAnswerer answerer(delegate->window());
    const QList<ProjectRecord*> projects = ProjectRecord::fetchNewestFirst(*delegate->managedObjectContext());
    if (projects.isEmpty()) {
        QElapsedTimer shown;
        shown.start();
        return probe::runWatching([&] {
            answerer.poll();
            if (shown.elapsed() > 1500 && answerer.shown() == 0) {
                print(QStringLiteral("no project"));
                QCoreApplication::exit(0);
            }
        });
    }
    ProjectRecord* project = projects.front();
    auto* screen = new MorvikProjectViewController;
    screen->setProjectData(project);
    delegate->navigationController()->pushViewController(screen, false);

    QPointer<MorvikProjectViewController> shown(screen);
    QElapsedTimer sinceEdit;
    return probe::runWatching([&] {
        answerer.poll();
        MorvikInfoViewController* tab = shownInfoTab(shown);
        if (!tab || !tab->isViewLoaded())
            return;
        if (!sinceEdit.isValid()) {
            tab->textFieldDidBeginEditing();
            tab->titleLabel()->setText(typed);
            tab->textFieldDidEndEditing();
            sinceEdit.start();
            return;
        }
        if (sinceEdit.elapsed() > 1500 && answerer.shown() == 0) {
            print(QStringLiteral("title\t%1\t%2").arg(tab->titleLabel()->text(), project->title()));
            QCoreApplication::exit(0);
        }
    });
}
