/*
 * Builds a real project on disk and in the shared store, then drives a render of it step by step
 * on a manual clock. makeProject() comes first, as startRender() hands its project to a new render
 * thread. That thread sleeps on the clock after each frame; step() waits for the sleep, moves the
 * clock past it and notes what the progress panel shows, and finishRender() repeats this until no
 * render is in progress. Settings, records and folders are noted as they are made, and the
 * destructor uses those lists to remove them.
 */
#include "RenderFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <atomic>

#include "app/AppFolders.h"
#include "app/ProjectStore.h"
#include "app/store/FrameRecord.h"
#include "app/store/ProjectRecord.h"
#include "app/store/ProjectStoreStack.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/image/JpegWriter.h"
#include "widgets/MorvikWidgetAlert.h"
#include "widgets/MorvikWidgetProgress.h"

namespace render_testing {
namespace {

// Gives each project made in this process a folder of its own: the first is "render-1".
std::atomic<int> projectNumber{0};

// The store is shared by the whole process, so records made here would show up in later tests if
// the destructor did not delete them.
platform::store::ManagedObjectContext& context()
{
    return *ProjectStore::shared().managedObjectContext();
}

}  // namespace

RenderFixture::RenderFixture()
{
    tab.screen = &screen;
    // Set through setSetting(), so that the destructor removes these keys as well.
    setSetting(QStringLiteral("renderfps"), QStringLiteral("10"));
    setSetting(QStringLiteral("renderencoder"), QStringLiteral("mp4"));
    setSetting(QStringLiteral("renderquality"), QStringLiteral("bitratemedium"));
    setSetting(QStringLiteral("renderending"), QStringLiteral("enabled"));
}

RenderFixture::~RenderFixture()
{
    // A test may end in mid-render. The cancel flag goes up first, then the clock is driven on,
    // because a render asleep on the manual clock could not wake to see the flag.
    if (thread && thread->isRendering()) {
        thread->setIsCanceled(true);
        finishRender();
    }
    // The render object goes before the records and files it was given.
    thread.reset();
    // Lets pending timers and closing panels finish while the screen and the project still exist.
    advance(1.0);
    for (ProjectRecord* made : std::as_const(m_projects))
        context().deleteObject(made);
    EXPECT_TRUE(context().save());
    for (const QString& folder : std::as_const(m_projectFolders))
        QDir(folder).removeRecursively();
    // The keys are removed, not put back to an earlier value. A key set twice is in the list twice
    // and is simply removed again.
    for (const QString& key : std::as_const(m_changedSettings))
        platform::UserDefaults::standard().removeObjectForKey(key);
}

void RenderFixture::setSetting(const QString& key, const QVariant& value)
{
    platform::UserDefaults::standard().setObject(value, key);
    m_changedSettings.append(key);
}

QColor RenderFixture::colourOf(int index)
{
    // Steps of 47 degrees keep neighbouring frames apart: 0, 47, 94, and after a full turn index 8
    // gives 376 - 360 = 16.
    return QColor::fromHsv((index * 47) % 360, 230, 230);
}

void RenderFixture::makeProject(int count, QSize size, const std::function<QImage(int)>& picture)
{
    const QString name = QStringLiteral("render-%1").arg(++projectNumber);
    projectFolder = AppFolders::applicationLibraryDirectory().toLocalFile() + QStringLiteral("Projects/") + name;
    QDir().mkpath(projectFolder);
    // Noted before any step that can fail, so a half-made project is cleaned up too.
    m_projectFolders.append(projectFolder);
    project = ProjectRecord::insertNew(context());
    m_projects.append(project);
    project->setTitle(QStringLiteral("Render test"));
    project->setDirectory(QStringLiteral("Projects/") + name);
    project->setResolution(QStringLiteral("720p"));
    project->setTimestamp(QDateTime::currentDateTime());
    for (int i = 0; i < count; ++i) {
        // `size` counts only without a `picture`; a drawn frame keeps its own size.
        QImage image = picture ? picture(i) : QImage(size, QImage::Format_RGB32);
        if (!picture)
            image.fill(colourOf(i));
        QFile file(framePath(i));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(platform::image::encodeJpeg(image, 95));
        FrameRecord* frame = FrameRecord::insertNew(context());
        frame->setFilename(QStringLiteral("Image%1.jpg").arg(i + 1));
        frame->setFilepath(QStringLiteral("Projects/%1/Image%2.jpg").arg(name).arg(i + 1));
        frame->setTimestamp(QDateTime::currentDateTime());
        frame->setProject(project);
    }
    ASSERT_TRUE(context().save());
    screen.frames = project->frames();
    screen.trimStart = 0;
    // The last frame is included: two frames give the range 0 to 1.
    screen.trimEnd = count - 1;
}

QString RenderFixture::framePath(int index) const
{
    return QDir(projectFolder).filePath(QStringLiteral("Image%1.jpg").arg(index + 1));
}

QString RenderFixture::renderedFolder() const
{
    return QDir(projectFolder).filePath(QStringLiteral("rendered"));
}

void RenderFixture::startRender()
{
    panelStates.clear();
    log.clear();
    // Replaces the thread of an earlier render, so a test can render more than once.
    thread = std::make_unique<MorvikRenderThread>();
    tab.thread = thread.get();
    thread->setRenderController(&tab);
    thread->setCurrentProject(project);
    thread->start();
    // The start runs on a thread of its own, then hands the frames to the queue.
    EXPECT_TRUE(waitUntil([this] { return clock.sleepingThreads() > 0 || renderEnded(); }))
        << "the render neither paused nor ended";
}

bool RenderFixture::renderEnded() const
{
    // Asks the class and not `thread`, so it also works when that pointer is null.
    return !MorvikRenderThread::isRenderInProgress();
}

bool RenderFixture::step()
{
    if (renderEnded())
        return false;
    EXPECT_TRUE(waitUntil([this] { return clock.sleepingThreads() > 0 || renderEnded(); }))
        << "the render neither paused nor ended";
    // Checked again because the render may have ended during the wait, with no pause left to move
    // past.
    if (renderEnded())
        return false;
    clock.advance(0.05);  // the pause after every frame
    if (MorvikWidgetProgress* panel = MorvikRenderThread::openProgressPanel()) {
        const QProgressBar* bar = panel->progressBar();
        // The bar's position as a fraction from 0 to 1: value 50 in a range of 0 to 200 gives
        // 0.25.
        panelStates.append({panel->messageLabel()->text(), double(bar->value() - bar->minimum()) /
                                                               double(bar->maximum() - bar->minimum())});
    }
    return true;
}

void RenderFixture::finishRender()
{
    while (step()) {
    }
    // The dialogs handed to the main thread.
    QCoreApplication::processEvents();
}

void RenderFixture::render()
{
    startRender();
    finishRender();
}

QStringList RenderFixture::movies() const
{
    return QDir(renderedFolder()).entryList({QStringLiteral("*.mp4"), QStringLiteral("*.mov")}, QDir::Files,
                                            QDir::Name);
}

QString RenderFixture::onlyMovie() const
{
    const QStringList names = movies();
    EXPECT_EQ(names.size(), 1) << names.join(QLatin1Char(',')).toStdString();
    // With several movies the test has already failed, and the first by name is returned; with
    // none the path is empty.
    return names.isEmpty() ? QString() : QDir(renderedFolder()).filePath(names.first());
}

QList<MorvikWidgetAlert*> RenderFixture::openAlerts() const
{
    QList<MorvikWidgetAlert*> open;
    for (MorvikWidgetAlert* alert : screen.host->findChildren<MorvikWidgetAlert*>()) {
        // An alert that is popping out is still a child of the host until it is deleted, so it has
        // to be skipped here.
        if (!alert->isClosing())
            open.append(alert);
    }
    return open;
}

MorvikWidgetAlert* RenderFixture::onlyOpenAlert() const
{
    const QList<MorvikWidgetAlert*> open = openAlerts();
    EXPECT_EQ(open.size(), 1);
    return open.isEmpty() ? nullptr : open.first();
}

void RenderFixture::advance(double seconds)
{
    clock.advance(seconds);
    // No event loop runs between the test's steps, so objects given to deleteLater() would stay
    // alive without this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace render_testing
