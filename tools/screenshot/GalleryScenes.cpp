/*
 * Brings the program's gallery into the state a scene name asks for, ready to be captured. open()
 * checks the name, adds the samples, resets the expanded state, pushes the gallery and then drives
 * it through its own buttons and callbacks. settle() runs between these steps, because each relies
 * on the views the previous one produced. Samples are added on every call and nothing is cleared,
 * so the store should be empty before a scene is opened.
 */
#include "GalleryScenes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTextStream>

#include "GallerySamples.h"
#include "app/ProjectStore.h"
#include "app/store/ProjectStoreStack.h"
#include "gallery/MorvikGalleryLocalController.h"
#include "gallery/MorvikGalleryLocalMenu.h"
#include "gallery/MorvikGalleryLocalProject.h"
#include "gallery/MorvikGalleryViewController.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/dispatch/Clock.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/NavigationController.h"

namespace GalleryScenes {
namespace {

void addSamples()
{
    using gallery_samples::Clip;
    platform::store::ManagedObjectContext& context = *ProjectStore::shared().managedObjectContext();
    // A fixed start gives the same dates and folder names on every run, and the picture seeds
    // derived from it also repeat within one time zone.
    const QDateTime start(QDate(2026, 12, 18), QTime(9, 30, 5));
    gallery_samples::addProject(context, {QStringLiteral("Harbour at dawn"), start, 240, {}, true, {160, 90}});
    // The projects differ on purpose: no clips, one clip, and here two clips of which only the
    // second has an upload path.
    gallery_samples::addProject(
        context, {QStringLiteral("Clouds over the ridge"), start.addDays(1), 120,
                  {{QStringLiteral("Ridge short.mp4"), 4.5f, 24, start.addDays(1).addSecs(600), std::nullopt},
                   {QStringLiteral("Ridge long.mov"), 12.25f, 30, start.addDays(1).addSecs(900),
                    QStringLiteral("https://www.morvik.com/gallery/812")}},
                  true, {160, 90}});
    gallery_samples::addProject(context, {QStringLiteral("Seedling"), start.addDays(2), 1, {}, true, {160, 90}});
    gallery_samples::addProject(
        context, {QStringLiteral("Night traffic"), start.addDays(3), 300,
                  {{QStringLiteral("Traffic.mp4"), 8.0f, 25, start.addDays(3).addSecs(300), std::nullopt}}, true,
                  {160, 90}});
}

// Lets the animations end and the thumbnails load.
void settle()
{
    // The cast gives null when the current clock is not a manual one; then only events are
    // processed and time passes by itself.
    auto* clock = dynamic_cast<platform::ManualClock*>(&platform::Clock::current());
    QElapsedTimer waited;
    waited.start();
    // Forty steps of 0.05 s move a manual clock by 2 s. Small steps let events be handled in
    // between, so work started by one step can go on in the next.
    for (int step = 0; step < 40; ++step) {
        if (clock)
            clock->advance(0.05);
        QCoreApplication::processEvents();
    }
    // Loading takes real time, which a manual clock cannot hurry. The wait ends after 10 s at the
    // latest, so a stuck load delays the picture but does not hang the program.
    while (platform::net::ImageLoader::shared().pendingCount() > 0 && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // One more round handles events still queued when the last load finished.
    QCoreApplication::processEvents();
}

}  // namespace

QStringList examples()
{
    return {QStringLiteral("gallery"), QStringLiteral("gallery/expanded"), QStringLiteral("gallery/projectmenu"),
            QStringLiteral("gallery/clipmenu"), QStringLiteral("gallery/publish"), QStringLiteral("gallery/empty")};
}

bool handles(const QString& scene)
{
    // Looks only at the part before the first slash, so an unknown name such as "gallery/other" is
    // claimed here and then refused by open().
    return scene.section(QLatin1Char('/'), 0, 0) == QLatin1String("gallery");
}

bool open(const QString& scene, platform::NavigationController& navigation)
{
    if (!examples().contains(scene)) {
        QTextStream(stderr) << "No such screen: " << scene << '\n';
        return false;
    }
    if (scene != QLatin1String("gallery/empty"))
        addSamples();
    // The expanded state outlives a gallery: each scene starts collapsed.
    MorvikGalleryLocalController::setExpanded(false);
    platform::UserDefaults::standard().setBool(false, QStringLiteral("galleryexpanded"));
    auto* gallery = new MorvikGalleryViewController;
    navigation.pushViewController(gallery, false);
    settle();
    // Fetched only after the gallery has settled, and checked for null before each use below.
    MorvikGalleryLocalController* list = MorvikGalleryViewController::localController();
    // The clip menu and publish scenes start from the expanded list too, as they select a row in
    // it.
    const bool expand = scene == QLatin1String("gallery/expanded") || scene == QLatin1String("gallery/clipmenu")
                        || scene == QLatin1String("gallery/publish");
    if (expand) {
        // Clicks every button on the right, so a button added there would be pressed in these
        // scenes as well.
        for (QPushButton* button : gallery->rightButtons())
            button->click();
        settle();
    }
    // Opens the menu of the second project, counting sections from 0, through the callback that a
    // touch on the header uses.
    if (scene == QLatin1String("gallery/projectmenu") && list && list->headerForSection(1))
        list->headerTouchedCallback(list->headerForSection(1));
    if ((scene == QLatin1String("gallery/clipmenu") || scene == QLatin1String("gallery/publish")) && list
        && list->table()) {
        list->didSelectRow(*list->table(), {0, 0});
        if (scene == QLatin1String("gallery/publish") && list->menuView()) {
            // The publish scene continues from the clip menu, which gets time to finish opening
            // before its item is chosen.
            settle();
            list->menuView()->doWhatItDoes(MorvikGalleryLocalMenu::PublishItem);
        }
    }
    settle();
    // True says that the name was known and the steps were run; a list or header that is absent
    // only skips its step.
    return true;
}

}  // namespace GalleryScenes
