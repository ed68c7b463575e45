/*
 * Holds a gallery screen in a phone-sized window over a plain root screen, with short ways to fill
 * the store, move time and reach the widgets on show. A test adds its projects, calls openGallery,
 * then acts and calls settle so that what it started can finish. The lookups start from the view
 * controller's static local controller, and answer null or -1 while there is no list. Constructor
 * and destructor both clear what outlives one fixture object: the store, the stored mode and the
 * kept controllers.
 */
#include "GalleryFixture.h"

#include <QApplication>
#include <QPushButton>

#include "app/ProjectStore.h"
#include "app/store/ProjectStoreStack.h"
#include "gallery/MorvikGalleryLocalCell.h"
#include "gallery/MorvikGalleryLocalController.h"
#include "gallery/MorvikGalleryLocalProject.h"
#include "gallery/MorvikGalleryViewController.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/TableView.h"
#include "support/WaitUntil.h"
#include "widgets/MorvikWidgetAlert.h"

namespace gallery_testing {

GalleryFixture::GalleryFixture()
{
    // These resets come before the window is shown, because the state belongs to the process: a
    // mode or controller left by one test would show up in the next.
    gallery_samples::removeAllProjects(context());
    platform::UserDefaults::standard().removeObjectForKey(QStringLiteral("galleryexpanded"));
    MorvikGalleryViewController::dropKeptControllers();
    MorvikGalleryLocalProject::resetSlideIn();
    window.resize(360, 640);
    window.setRootViewController(&navigation);
    window.show();
    QApplication::setActiveWindow(&window);
}

GalleryFixture::~GalleryFixture()
{
    // The screen is popped and settled first, so it is gone before the kept controllers are
    // dropped. Pending image loads are then waited for before the sample projects go.
    navigation.popToRootViewControllerAnimated(false);
    settle();
    MorvikGalleryViewController::dropKeptControllers();
    testing_support::waitUntil([] { return platform::net::ImageLoader::shared().pendingCount() == 0; });
    gallery_samples::removeAllProjects(context());
    platform::UserDefaults::standard().removeObjectForKey(QStringLiteral("galleryexpanded"));
}

platform::store::ManagedObjectContext& GalleryFixture::context()
{
    return *ProjectStore::shared().managedObjectContext();
}

QDateTime GalleryFixture::moment(int daysAgo, int minutesAfter)
{
    // Counts from a fixed date so results don't depend on the day of the run: moment(1, 5) is 29
    // June 2026, 10:20:30.
    return QDateTime(QDate(2026, 6, 30), QTime(10, 15, 30)).addDays(-daysAgo).addSecs(60 * minutesAfter);
}

ProjectRecord* GalleryFixture::addProject(const QString& title, int daysAgo, int frames, const QList<Clip>& clips)
{
    Project sample;
    sample.title = title;
    sample.timestamp = moment(daysAgo);
    sample.frames = frames;
    sample.clips = clips;
    return gallery_samples::addProject(context(), sample);
}

Clip GalleryFixture::clip(int daysAgo, const QString& filename, int minutesAfter, float duration, int framerate,
                          std::optional<QString> uploadpath)
{
    // The values follow Clip's field order, not the parameters' order. For a time after the
    // project's own, daysAgo must match the project's.
    return {filename, duration, framerate, moment(daysAgo, minutesAfter), std::move(uploadpath)};
}

void GalleryFixture::openGallery()
{
    // Makes a new screen at each call, so a test that popped the old one has to come through here
    // before it uses gallery again.
    gallery = new MorvikGalleryViewController;
    navigation.pushViewController(gallery, false);
    settle();
}

void GalleryFixture::settle(double seconds)
{
    // The default second takes about twenty steps, while settle(0.05) takes exactly one. Events
    // run between steps, so an action started in one step can go on in the next.
    for (double done = 0; done < seconds; done += 0.05) {
        clock.advance(0.05);
        QCoreApplication::processEvents();
    }
    // processEvents does not carry out deleteLater calls made outside an event loop, so they are
    // sent here; the null receiver means every object.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void GalleryFixture::leaveAndComeBack()
{
    navigation.pushViewController(new platform::ViewController, false);
    settle();
    navigation.popViewControllerAnimated(false);
    settle();
}

MorvikGalleryLocalController* GalleryFixture::list() const
{
    return MorvikGalleryViewController::localController();
}

MorvikGalleryLocalProject* GalleryFixture::header(int section) const
{
    platform::TableView* table = list() ? list()->table() : nullptr;
    if (!table || section >= table->numberOfSections())
        return nullptr;
    // A section out of view may have no header, so the list is scrolled to it and asked again.
    // Calling this can therefore move the list.
    if (!list()->headerForSection(section))
        table->setContentOffset(table->rectForHeader(section).topLeft(), false);
    return list()->headerForSection(section);
}

MorvikGalleryLocalCell* GalleryFixture::cellAt(const platform::IndexPath& row) const
{
    platform::TableView* table = list() ? list()->table() : nullptr;
    if (!table)
        return nullptr;
    table->scrollToRow(row, platform::TableScrollPosition::None, false);
    return qobject_cast<MorvikGalleryLocalCell*>(table->cellForRow(row));
}

int GalleryFixture::rowCount(int section) const
{
    // -1 means there is no list, which keeps it apart from a collapsed section's 0.
    return list() && list()->table() ? list()->table()->numberOfRows(section) : -1;
}

QStringList GalleryFixture::rightButtonTitles() const
{
    QStringList titles;
    if (gallery) {
        // A button without text is listed by its object name, as with refreshButton.
        for (QPushButton* button : gallery->rightButtons())
            titles.append(button->text().isEmpty() ? button->objectName() : button->text());
    }
    return titles;
}

void GalleryFixture::pressRightButton(const QString& title)
{
    for (QPushButton* button : gallery->rightButtons()) {
        if (button->text() == title) {
            // The click can change the buttons, as Expand becomes Collapse, so the walk ends here.
            button->click();
            return;
        }
    }
    ADD_FAILURE() << "no right-hand button " << title.toStdString();
}

QList<MorvikWidgetAlert*> GalleryFixture::openAlerts() const
{
    QList<MorvikWidgetAlert*> open;
    if (!gallery)
        return open;
    // A closing alert stays a child of the view until it is deleted, so it has to be skipped.
    for (MorvikWidgetAlert* alert : gallery->view()->findChildren<MorvikWidgetAlert*>()) {
        if (!alert->isClosing())
            open.append(alert);
    }
    return open;
}

MorvikWidgetAlert* GalleryFixture::onlyOpenAlert() const
{
    const QList<MorvikWidgetAlert*> open = openAlerts();
    EXPECT_EQ(open.size(), 1);
    // The failed expectation does not end the test, so callers must still check for null.
    return open.size() == 1 ? open.front() : nullptr;
}

}  // namespace gallery_testing
