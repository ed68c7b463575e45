/*
 * Stores a project of numbered frames and renders it with the app's render thread, measuring time
 * and peak memory. storeProject has to come first, since run looks the project up in the store
 * again and takes the newest. Two minimal classes answer the questions the render asks of the
 * project screen and the render tab. The end of a render is recognised by its log messages, while
 * the calling thread keeps handling events.
 */
#include "RenderRun.h"

#include "BenchSupport.h"

#include "app/AppFolders.h"
#include "app/ProjectStore.h"
#include "app/store/FrameRecord.h"
#include "app/store/ProjectRecord.h"
#include "app/store/ProjectStoreStack.h"
#include "platform/core/Log.h"
#include "platform/defaults/UserDefaults.h"
#include "project/MorvikEffectsViewController.h"
#include "render/MorvikRenderProjectScreen.h"
#include "render/MorvikRenderTab.h"
#include "render/MorvikRenderThread.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QWidget>
#include <memory>

namespace {

// The project screen and the render tab as the render sees them.
class BenchScreen : public MorvikRenderProjectScreen {
public:
    QList<FrameRecord*> framesArray() const override { return frames; }
    // Trimming is reported as on, with a range from 0 to lastFrame that run sets to cover the
    // whole project.
    bool isTrimming() const override { return true; }
    int trimStartFrame() const override { return 0; }
    int trimEndFrame() const override { return lastFrame; }
    QWidget* view() const override { return host.get(); }

    QList<FrameRecord*> frames;
    int lastFrame = 0;
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
};

class BenchTab : public QObject, public MorvikRenderTab {
public:
    MorvikRenderProjectScreen* projectController() const override { return screen; }
    QString filenameInputText() const override { return QString(); }
    bool isCameraRollCheckSelected() const override { return false; }
    void progressDismissedWithCode(int, int) override {}

    MorvikRenderProjectScreen* screen = nullptr;
};

// Newest first, so projects left in the store by earlier renders are passed over. Null when the
// store is empty.
ProjectRecord* benchProject()
{
    const QList<ProjectRecord*> projects =
        ProjectRecord::fetchNewestFirst(*ProjectStore::shared().managedObjectContext());
    return projects.isEmpty() ? nullptr : projects.first();
}

}  // namespace

// Must name the same folder as the relative paths written by storeProject.
QString RenderRun::projectFolder()
{
    return AppFolders::applicationLibraryDirectory().toLocalFile() + QStringLiteral("Projects/bench");
}

// Saves records only; the caller writes Image1.jpg and so on into projectFolder(). False when the
// save fails.
bool RenderRun::storeProject(int frames)
{
    platform::store::ManagedObjectContext& context = *ProjectStore::shared().managedObjectContext();
    ProjectRecord* project = ProjectRecord::insertNew(context);
    project->setTitle(QStringLiteral("Bench"));
    project->setDirectory(QStringLiteral("Projects/bench"));
    project->setResolution(QStringLiteral("1080p"));
    project->setTimestamp(QDateTime::currentDateTime());
    for (int i = 1; i <= frames; ++i) {
        FrameRecord* frame = FrameRecord::insertNew(context);
        frame->setFilename(QStringLiteral("Image%1.jpg").arg(i));
        frame->setFilepath(QStringLiteral("Projects/bench/Image%1.jpg").arg(i));
        frame->setTimestamp(QDateTime::currentDateTime());
        frame->setProject(project);
    }
    return context.save();
}

RenderRun::Result RenderRun::run() const
{
    Result result;
    ProjectRecord* project = benchProject();
    if (!project)
        return result;
    // The choices are made through stored settings, so they have to be in place before the thread
    // starts.
    platform::UserDefaults& settings = platform::UserDefaults::standard();
    settings.setString(QString::number(frameRate), QStringLiteral("renderfps"));
    settings.setString(QStringLiteral("mp4"), QStringLiteral("renderencoder"));
    settings.setString(QStringLiteral("bitratemedium"), QStringLiteral("renderquality"));
    settings.setString(ending ? QStringLiteral("enabled") : QStringLiteral("disabled"), QStringLiteral("renderending"));
    MorvikEffectsViewController::setRenderEffect(effect);
    // The pause is static and is not put back here, so a later run in the same process would go
    // without pauses too.
    if (!pauses)
        MorvikRenderThread::setFramePause(0);

    BenchScreen screen;
    screen.frames = project->frames();
    // The index of the last frame, counted from 0: 299 for 300 frames. The frames member must
    // therefore equal the number given to storeProject.
    screen.lastFrame = frames - 1;
    screen.host->resize(1280, 720);
    BenchTab tab;
    tab.screen = &screen;
    // Declared after the screen and the tab, so it is destroyed before the objects it points to.
    MorvikRenderThread thread;
    thread.setRenderController(&tab);
    thread.setCurrentProject(project);

    // Capturing begins before the thread starts, so that no message is missed.
    platform::LogCapture log;
    QElapsedTimer timer;
    timer.start();
    thread.start();
    // One message for success and two for failure. The wait has no time limit, so these texts must
    // match what the render logs, or the loop never ends.
    const auto ended = [&] {
        return log.contains(QStringLiteral("Rendering successful")) ||
               log.contains(QStringLiteral("Finishing due render failed")) ||
               log.contains(QStringLiteral("Couldn't get first image"));
    };
    while (!ended()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // The short sleep leaves the processor to the render instead of spinning, and delays the
        // reading by little more than a millisecond.
        QThread::msleep(1);
    }
    result.seconds = double(timer.nsecsElapsed()) / 1e9;
    result.succeeded = log.contains(QStringLiteral("Rendering successful"));
    // Calculated rather than counted: at 25 frames per second the ending adds 3 * 25 - 1 = 74, so
    // 300 frames become 374.
    result.appendedFrames = frames + (ending ? 3 * frameRate - 1 : 0);
    result.peakResidentKb = bench_support::peakResidentKb();
    return result;
}
