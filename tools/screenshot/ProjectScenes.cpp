/*
 * Writes a small project of synthetic pictures to disk and to the project store, opens the project
 * screen on it and clicks the wanted tab. The scene name is checked before anything is made, so a
 * wrong one leaves no files or records behind. Some tabs go on filling in after the click, so
 * opening a scene ends by waiting for them while events keep running.
 */
#include "ProjectScenes.h"
#include "TabScenes.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <algorithm>

#include "app/AppFolders.h"
#include "app/ProjectStore.h"
#include "app/store/FrameRecord.h"
#include "app/store/ProjectRecord.h"
#include "app/store/ProjectStoreStack.h"
#include "platform/camera/StillImageOutput.h"
#include "platform/defaults/UserDefaults.h"
#include "settings/MorvikSettingsHelper.h"
#include "platform/camera/SyntheticPicture.h"
#include "platform/ui/NavigationController.h"
#include "project/MorvikEffectView.h"
#include "project/MorvikEffectsViewController.h"
#include "project/MorvikLayerView.h"
#include "project/MorvikProjectViewController.h"

namespace ProjectScenes {
namespace {

// The order matters: a name's index here is used as the index of the tab's button on the project
// screen, so "effects", at 2, clicks the third button.
const QStringList tabNames{QStringLiteral("info"), QStringLiteral("trim"), QStringLiteral("effects"),
                           QStringLiteral("music"), QStringLiteral("render")};
constexpr int frameCount = 24;

// A short capture of the synthetic camera, as the capture thread stores it.
ProjectRecord* makeProject()
{
    // The name is fixed, so another run in the same Library writes over the same picture files,
    // though it inserts new records.
    const QString name = QStringLiteral("19122026_101500");
    const QString folder = AppFolders::applicationLibraryDirectory().toLocalFile() + QStringLiteral("Projects/") + name;
    QDir().mkpath(folder);
    platform::store::ManagedObjectContext& context = *ProjectStore::shared().managedObjectContext();
    auto* project = ProjectRecord::insertNew(context);
    project->setTitle(name);
    // Records hold paths relative to the Library, such as "Projects/19122026_101500/Image1.jpg",
    // while the files are written through the absolute folder.
    project->setDirectory(QStringLiteral("Projects/") + name);
    project->setResolution(QStringLiteral("720p"));
    project->setTimestamp(QDateTime::currentDateTime());
    for (int i = 1; i <= frameCount; ++i) {
        const QImage picture = platform::camera::detail::renderSyntheticPicture({QSize(1280, 720), i * 0.5, i});
        QFile file(QDir(folder).filePath(QStringLiteral("Image%1.jpg").arg(i)));
        // A write returns -1 on an error and 0 when the encoder gave no bytes; both end the
        // project before anything is saved.
        if (!file.open(QIODevice::WriteOnly) || file.write(platform::camera::StillImageOutput::encodeStill(picture)) <= 0)
            return nullptr;
        auto* frame = FrameRecord::insertNew(context);
        frame->setFilename(QStringLiteral("Image%1.jpg").arg(i));
        frame->setFilepath(QStringLiteral("Projects/%1/Image%2.jpg").arg(name).arg(i));
        frame->setTimestamp(QDateTime::currentDateTime());
        frame->setProject(project);
    }
    // One save covers the project and its 24 frames; if it fails the caller gets null.
    return context.save() ? project : nullptr;
}

// The effects tab fills its pictures from a thread of its own.
void waitForEffectPictures(platform::ViewController* tab)
{
    // Any other tab fails the cast and needs no wait here.
    auto* effects = qobject_cast<MorvikEffectsViewController*>(tab);
    if (!effects)
        return;
    QElapsedTimer timer;
    timer.start();
    // Done when each effect view has a picture; with no views at all this is true at once.
    const auto filled = [effects] {
        const QList<MorvikEffectView*> buttons = effects->effectViews();
        return std::all_of(buttons.begin(), buttons.end(),
                           [](const MorvikEffectView* b) { return !b->thumbView()->contents().isNull(); });
    };
    // Events posted by another thread are delivered only while this one runs its loop. After 10
    // seconds the wait ends and the scene is used as it stands.
    while (!filled() && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace

QStringList examples()
{
    // Only a choice of scenes: "project/trim" or "project/music/landscape" opens too without being
    // listed.
    return {QStringLiteral("project/info"), QStringLiteral("project/render"), QStringLiteral("project/effects/landscape")};
}

bool handles(const QString& scene)
{
    return scene.section(QLatin1Char('/'), 0, 0) == QLatin1String("project");
}

bool open(const QString& scene, platform::NavigationController& navigation)
{
    const QStringList steps = scene.split(QLatin1Char('/'));
    const qsizetype tab = tabNames.indexOf(steps.value(1));
    const bool landscape = steps.value(2) == QLatin1String("landscape");
    // A missing or unknown tab gives -1. A third step must be "landscape", so
    // "project/info/landscape" passes and "project/info/other" does not.
    if (tab < 0 || steps.size() > 3 || (steps.size() == 3 && !landscape)) {
        QTextStream(stderr) << "No such screen: " << scene << '\n';
        return false;
    }
    ProjectRecord* project = makeProject();
    if (!project) {
        QTextStream(stderr) << "Could not make the project\n";
        return false;
    }
    // The tabs read the app's own settings.
    MorvikSettingsHelper::registerDefaults(platform::UserDefaults::standard());
    // Resized before the screens below are pushed, so they are laid out for the wide window from
    // the start.
    if (landscape)
        navigation.view()->window()->resize(640, 360);
    // An empty screen goes underneath, so the project screen is never the bottom of the stack.
    navigation.pushViewController(new platform::ViewController, false);
    MorvikEffectsViewController::setRenderEffect(3);
    auto* screen = new MorvikProjectViewController;
    screen->setProjectData(project);
    navigation.pushViewController(screen, false);
    QCoreApplication::processEvents();
    // A third of the way in: index 24 / 3 = 8, the ninth frame.
    screen->setCurrentSequenceIndex(frameCount / 3);
    screen->reloadCurrentImage();
    QCoreApplication::processEvents();
    const QList<QAbstractButton*> buttons = screen->tabButtons();
    if (tab < buttons.size())
        buttons.at(int(tab))->click();
    // The content controller is asked for after the click, as the click may change which one is
    // shown.
    waitForEffectPictures(screen->contentController());
    TabScenes::waitForTabWorkers(screen->contentController());
    return true;
}

}  // namespace ProjectScenes
