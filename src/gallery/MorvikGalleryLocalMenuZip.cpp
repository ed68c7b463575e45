// The project menu's ZIP export: the question, then the archive written on the
// "zip queue" under a busy panel, then the outcome.
#include "gallery/MorvikGalleryLocalMenu.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <memory>

#include "app/AppFolders.h"
#include "app/store/ProjectRecord.h"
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

ZipTarget targetFor(const ProjectRecord* project)
{
    const QUrl folder = project ? AppFolders::fileURLInLibrary(project->directory()) : QUrl();
    return {folder, MorvikZipExport::archivePathFor(folder, AppFolders::applicationDocumentsDirectory())};
}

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

}  // namespace

void MorvikGalleryLocalMenu::prepareZipForiTunes(bool askOverwrite)
{
    const ZipTarget target = targetFor(project());
    const bool exists = askOverwrite && QFile::exists(target.archive);
    MorvikWidgetAlert* alert =
        exists ? alertOver(hostView(), 1, "Zip File Exists",
                           platform::localized("Do you want to overwrite and zip this project again?"))
               : alertOver(hostView(), 1, "Zip to iTunes?",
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
    const ZipTarget target = targetFor(project());
    QPointer<QWidget> host = hostView();
    QPointer<MorvikWidgetProgress> panel = host ? MorvikWidgetProgress::initWithStyle(0) : nullptr;
    if (panel) {
        panel->setGeometry(host->rect());
        panel->titleLabel()->setText(platform::localized("Project Zip for iTunes"));
        panel->messageLabel()->setText(platform::localized("Processing project zip and sending to iTunes"));
        platform::addSubview(host, panel);
    }
    platform::IdleTimer::shared().setDisabled(true);

    // An earlier archive stays until the new one is complete (MorvikZipExport).
    zipQueue = std::make_unique<platform::dispatch::SerialQueue>(QStringLiteral("zip queue"));
    zipQueue->async([target, host, panel] {
        QString error;
        const bool written = MorvikZipExport::writeArchive(target.folder, target.archive, &error);
        platform::dispatch::mainSync([&] {
            if (panel)
                panel->animateOutAndRemove();
            MorvikWidgetAlert* alert =
                written ? alertOver(host, 0, "Zip processed",
                                    platform::localized("Project Zip is now available on iTunes at app tab"))
                        : alertOver(host, 0, "Zip failed",
                                    platform::localized("The project could not be zipped, no archive was kept: %1")
                                        .replace(QLatin1String("%1"), error));
            if (alert)
                platform::addSubview(host, alert);
            platform::IdleTimer::shared().setDisabled(false);
        });
    });
}
