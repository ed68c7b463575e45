#pragma once

#include <gtest/gtest.h>

#include <QPointer>
#include <QStringList>

#include "GallerySamples.h"
#include "platform/core/Log.h"
#include "platform/dispatch/Clock.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableTypes.h"
#include "platform/ui/Window.h"

class MorvikGalleryLocalCell;
class MorvikGalleryLocalController;
class MorvikGalleryLocalMenu;
class MorvikGalleryLocalProject;
class MorvikGalleryViewController;
class MorvikWidgetAlert;
class ProjectRecord;

namespace platform::store {
class ManagedObjectContext;
}

namespace gallery_testing {

using gallery_samples::Clip;
using gallery_samples::Project;

// The gallery screen pushed over a plain screen in a shown window, on the app's real
// store (emptied first) with sample projects of real files, and time on a ManualClock.
// Each test starts a run afresh: no kept lists, no slide-in yet, collapsed mode.
class GalleryFixture : public ::testing::Test {
protected:
    GalleryFixture();
    ~GalleryFixture() override;

    platform::store::ManagedObjectContext& context();
    // A project captured `daysAgo` days before a fixed moment (newer ones sort first).
    ProjectRecord* addProject(const QString& title, int daysAgo, int frames, const QList<Clip>& clips = {});
    // A clip of the project captured `daysAgo` days back, rendered minutes after it.
    static Clip clip(int daysAgo, const QString& filename, int minutesAfter, float duration = 4.5f, int framerate = 24,
                     std::optional<QString> uploadpath = std::nullopt);
    static QDateTime moment(int daysAgo, int minutesAfter = 0);

    void openGallery();
    // Moves time on in small steps (slides, pop-ins, delayed actions) and lets popped
    // screens and closed panels go.
    void settle(double seconds = 1.0);
    // Another screen over the gallery, then back to it.
    void leaveAndComeBack();

    MorvikGalleryLocalController* list() const;
    MorvikGalleryLocalProject* header(int section) const;
    // The cell of a row, scrolled into view.
    MorvikGalleryLocalCell* cellAt(const platform::IndexPath& row) const;
    int rowCount(int section) const;
    QStringList rightButtonTitles() const;
    void pressRightButton(const QString& title);
    // Alerts over the gallery that are not closing.
    QList<MorvikWidgetAlert*> openAlerts() const;
    MorvikWidgetAlert* onlyOpenAlert() const;

    platform::ManualClock clock;
    platform::LogCapture log;
    platform::Window window;
    platform::NavigationController navigation{new platform::ViewController};
    MorvikGalleryViewController* gallery = nullptr;  // the navigation controller's
};

}  // namespace gallery_testing
