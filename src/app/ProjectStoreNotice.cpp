/*
 * Turns store trouble into alerts over the app's window. show() blocks its caller in a nested
 * event loop until the alert is gone, whereas tell() and tellFolderReadOnly() do not wait for an
 * answer. Those two share tellReadOnly() and its flag, so whichever comes first supplies the path
 * that is named.
 */
#include "app/ProjectStoreNotice.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include "app/MorvikAppDelegate.h"
#include "platform/core/Localize.h"
#include "platform/core/Log.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/ui/PopPanel.h"
#include "platform/ui/Window.h"
#include "widgets/MorvikAlertProtocol.h"
#include "widgets/MorvikWidgetAlert.h"

namespace ProjectStoreNotice {
namespace {

// Set on the first read-only notice, even when that one only reached the log.
bool toldReadOnly = false;

// Ends the nested loop of show() whichever button was pressed. It holds the loop by reference, so
// the loop must be declared before it and outlive it.
class Dismissal : public QObject, public MorvikAlertProtocol {
public:
    explicit Dismissal(QEventLoop& loop) : m_loop(loop) {}
    void alertDismissedWithResponse(int, int) override { m_loop.quit(); }

private:
    QEventLoop& m_loop;
};

QString fatalMessage(const QString& error, const QString& storePath)
{
    // Both values go into one arg() call, so a "%2" inside the error text is not taken for a
    // placeholder.
    return platform::localized("%1.\n\nThe file has been left untouched at\n%2\n\nMorvik closes now.")
        .arg(error, storePath);
}

// A window that exists but is not visible counts as none, since an alert in it could not be seen
// or answered.
platform::Window* shownWindow()
{
    MorvikAppDelegate* delegate = MorvikAppDelegate::shared();
    platform::Window* window = delegate ? delegate->window() : nullptr;
    return window && window->isVisible() ? window : nullptr;
}

// Over the window, or only in the log when there is none to show it in.
MorvikWidgetAlert* showOverWindow(const QString& title, const QString& message)
{
    platform::Window* window = shownWindow();
    MorvikWidgetAlert* alert = window ? MorvikWidgetAlert::initWithMessage(title, message) : nullptr;
    if (!alert) {
        platform::log(QStringLiteral("%1: %2").arg(title, message));
        return nullptr;
    }
    alert->setGeometry(window->rect());
    platform::addSubview(window, alert);
    return alert;
}

void tellReadOnly(const QString& path)
{
    if (toldReadOnly)
        return;
    toldReadOnly = true;
    showOverWindow(platform::localized("Projects cannot be changed"),
                   platform::localized("Morvik cannot write to\n%1\n\nYour projects can be viewed and watched, but "
                                       "nothing new can be captured, renamed, rendered or deleted until it can be "
                                       "written again.")
                       .arg(path));
}

}  // namespace

void show(const QString& error, const QString& storePath)
{
    platform::Window* window = shownWindow();
    MorvikWidgetAlert* alert = MorvikWidgetAlert::initWithMessage(platform::localized("Can't open projects"),
                                                                  fatalMessage(error, storePath));
    // The alert is made before this check and has no parent yet, so it must be deleted here.
    // Deleting null is harmless.
    if (!window || !alert) {
        delete alert;
        return;
    }
    // The store is needed where this is called from, so that caller waits here while
    // the window goes on serving the alert.
    QEventLoop loop;
    Dismissal dismissal(loop);
    alert->setDelegate(&dismissal);
    // The loop also ends when the alert or the window is destroyed without an answer; otherwise
    // the caller would wait for a button that no longer exists.
    QObject::connect(alert, &QObject::destroyed, &loop, &QEventLoop::quit);
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    alert->setGeometry(window->rect());
    platform::addSubview(window, alert);
    loop.exec();
}

void tell(ProjectStoreStack::StoreNotice notice, const QString& storePath)
{
    switch (notice) {
    case ProjectStoreStack::StoreNotice::ReadOnly:
        tellReadOnly(storePath);
        return;
    case ProjectStoreStack::StoreNotice::EmptyBesideProjects:
        // The projects folder is taken to lie beside the store file: a store at
        // /data/Morvik.sqlite gives /data/Projects.
        showOverWindow(platform::localized("No projects listed"),
                       platform::localized("The project store is empty:\n%1\n\nThe project folders in\n%2\nare kept "
                                           "as they are, and nothing has been changed on disk. A new capture starts "
                                           "the store afresh.")
                           .arg(storePath, QFileInfo(storePath).absolutePath() + QStringLiteral("/Projects")));
        return;
    }
}

// Told directly at launch, the message would find no visible window, go to the log and use up the
// one read-only notice. The path is captured by value because the call runs after this function
// has returned.
void tellFolderReadOnly(const QString& dataFolder)
{
    // The launch is still under way: the window shows once the event loop runs.
    platform::dispatch::mainAsync([dataFolder] { tellReadOnly(dataFolder); });
}

}  // namespace ProjectStoreNotice
