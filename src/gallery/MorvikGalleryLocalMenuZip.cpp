// The project menu's ZIP export: the question, then the archive written on the
// "zip queue" under a busy panel, then the outcome.
#include "gallery/MorvikGalleryLocalMenu.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <memory>
#include <optional>

#include "app/AppFolders.h"
#include "app/store/ProjectRecord.h"
#include "gallery/GalleryFiles.h"
#include "gallery/MorvikGalleryLocalController.h"
#include "gallery/MorvikZipExport.h"
#include "platform/core/Localize.h"
#include "platform/device/IdleTimer.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/ui/PopPanel.h"
#include "widgets/MorvikWidgetAlert.h"
#include "widgets/MorvikWidgetProgress.h"

namespace {

// The queue of the export running or last run; the next export makes a new one.
std::unique_ptr<platform::dispatch::SerialQueue> zipQueue;

struct ZipTarget {
    QUrl folder;
    QString archive;
};

// None for a project whose "directory" names no project folder: packing what such a
// path resolves to (the Projects folder, or the working folder) is never wanted.
std::optional<ZipTarget> targetFor(const ProjectRecord* project)
{
    const std::optional<QString> folder = project ? GalleryFiles::projectFolderToRead(*project) : std::nullopt;
    if (!folder)
        return std::nullopt;
    const QUrl url = QUrl::fromLocalFile(*folder);
    // The archive path follows from the folder and the documents folder alone, so the question and
    // the later export, which each call this, arrive at the same file for an unchanged project.
    return ZipTarget{url, MorvikZipExport::archivePathFor(url, AppFolders::applicationDocumentsDirectory())};
}

// The archive as the user finds it: its path with the home folder as "~".
QString shownPath(const QString& path)
{
    // The added slash keeps out a neighbour whose name merely starts alike: with home /home/me,
    // /home/me/Documents/a.zip becomes ~/Documents/a.zip, while /home/me2/a.zip stays whole.
    const QString home = QDir::homePath();
    return path.startsWith(home + QLatin1Char('/')) ? QStringLiteral("~") + path.mid(home.size()) : path;
}

// The archive path is read only when earlierKept is true, so a caller with no archive to name
// passes an empty one.
QString failureMessage(const QString& error, const QString& archive, bool earlierKept)
{
    if (earlierKept) {
        // The error text goes in last, so a %2 that happens to stand in it is left as it is.
        return platform::localized("The project could not be zipped, the earlier archive %2 is kept as it was: %1")
            .replace(QLatin1String("%2"), shownPath(archive))
            .replace(QLatin1String("%1"), error);
    }
    return platform::localized("The project could not be zipped, no archive was kept: %1")
        .replace(QLatin1String("%1"), error);
}

// Null when there is no host or no alert could be made. Otherwise the alert covers the host, but
// the caller still has to add it with addSubview.
MorvikWidgetAlert* alertOver(QWidget* host, int style, const char* title, const QString& message)
{
    MorvikWidgetAlert* alert = host ? MorvikWidgetAlert::initWithStyle(style) : nullptr;
    if (!alert)
        return nullptr;
    alert->setGeometry(host->rect());
    alert->titleLabel()->setText(platform::localized(title));
    alert->messageLabel()->setText(message);
    return alert;
}

void showRefusal(QWidget* host, const ProjectRecord* project)
{
    const QString why = QStringLiteral("\"%1\" names no project folder").arg(project ? project->directory() : QString());
    if (MorvikWidgetAlert* alert = alertOver(host, 0, "Zip failed", failureMessage(why, QString(), false)))
        platform::addSubview(host, alert);
}

}  // namespace

// Only asks; nothing is written here. The answer comes back to this menu as the alert's delegate,
// under ZipResponse.
void MorvikGalleryLocalMenu::prepareZipForiTunes(bool askOverwrite)
{
    const std::optional<ZipTarget> target = targetFor(project());
    if (!target) {
        showRefusal(hostView(), project());
        return;
    }
    // With askOverwrite false the archive is not looked for, and the general question is asked
    // even where one exists.
    const bool exists = askOverwrite && QFile::exists(target->archive);
    MorvikWidgetAlert* alert =
        exists ? alertOver(hostView(), 1, "Zip File Exists",
                           platform::localized("Do you want to overwrite and zip this project again?"))
               : alertOver(hostView(), 1, "Zip to Documents?",
                           platform::localized("This process can take a while depending on the size of your project"));
    if (!alert)
        return;
    alert->setResponseCode(ZipResponse);
    alert->setDelegate(this);
    alert->firstButton()->setText(MorvikWidgetAlert::buttonTitle(platform::localized(exists ? "Overwrite" : "Continue")));
    alert->secondButton()->setText(MorvikWidgetAlert::buttonTitle(platform::localized("Cancel")));
    platform::addSubview(hostView(), alert);
}

void MorvikGalleryLocalMenu::zipAndSentToiTunes()
{
    QPointer<QWidget> host = hostView();
    // The project record is read here, before the queue starts; the worker gets only the copied
    // folder and archive path.
    const std::optional<ZipTarget> found = targetFor(project());
    if (!found) {
        showRefusal(host, project());
        return;
    }
    const ZipTarget target = *found;
    QPointer<MorvikWidgetProgress> panel = host ? MorvikWidgetProgress::initWithStyle(0) : nullptr;
    if (panel) {
        panel->setGeometry(host->rect());
        panel->titleLabel()->setText(platform::localized("Project Zip for Documents"));
        panel->messageLabel()->setText(platform::localized("Processing project zip and sending to %1")
                                           .replace(QLatin1String("%1"), shownPath(target.archive)));
        platform::addSubview(host, panel);
    }
    // Held for the whole export and released at the end of the block below, on success and on
    // failure alike.
    platform::IdleTimer::shared().setDisabled(true);

    // An earlier archive stays until the new one is complete (MorvikZipExport).
    zipQueue = std::make_unique<platform::dispatch::SerialQueue>(QStringLiteral("zip queue"));
    // The job does not capture the menu, which may be deleted while the archive is written. Host
    // and panel travel as guarded pointers that turn null when their widgets go.
    zipQueue->async([target, host, panel] {
        // Must be read before writing: afterwards a file at this path no longer tells whether it
        // was there at the start.
        const bool earlier = QFile::exists(target.archive);
        QString error;
        const bool written = MorvikZipExport::writeArchive(target.folder, target.archive, &error);
        // True only for a failed export whose earlier file is still there. A first export that
        // fails has earlier false, and its message says that no archive was kept.
        const bool earlierKept = !written && earlier && QFile::exists(target.archive);
        // Widgets are touched on the main thread only. The block borrows this job's locals by
        // reference, which relies on mainSync returning only after the block has run.
        platform::dispatch::mainSync([&] {
            if (panel)
                panel->animateOutAndRemove();
            MorvikWidgetAlert* alert =
                written ? alertOver(host, 0, "Zip processed",
                                    platform::localized("Project Zip is now available at %1")
                                        .replace(QLatin1String("%1"), shownPath(target.archive)))
                        : alertOver(host, 0, "Zip failed", failureMessage(error, target.archive, earlierKept));
            if (alert)
                platform::addSubview(host, alert);
            platform::IdleTimer::shared().setDisabled(false);
        });
    });
}
