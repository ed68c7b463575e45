/*
 * Starts a render job on its own thread and stands between that job, the render tab and the clip
 * store. start() creates the job, which both sides share; a render's state queries and stop
 * requests then read or set its flags, and before start() they report false or do nothing. Once a
 * movie is written, createRenderedData() saves its record and remembers it as the last clip, and
 * discardRenderedData() undoes that. The frame pause, writer factory and last clip are shared by
 * all renders.
 */
#include "render/MorvikRenderThread.h"

#include "app/ProjectStore.h"
#include "app/store/ProjectRecord.h"
#include "app/store/ProjectStoreStack.h"
#include "app/store/RenderedRecord.h"
#include "platform/core/Log.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/services/Analytics.h"
#include "render/MorvikRenderJob.h"
#include "render/MorvikRenderOutput.h"
#include "render/MorvikRenderTab.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QWidget>
#include <atomic>

namespace {

constexpr double kDefaultFramePause = 0.05;

std::atomic<double> framePauseSeconds{kDefaultFramePause};
MorvikRenderThread::MovieWriterFactory movieWriterFactory;  // set before renders start
RenderedRecord* lastRendered = nullptr;

}  // namespace

MorvikRenderThread::MorvikRenderThread(QObject* parent) : QObject(parent) {}

MorvikRenderThread::~MorvikRenderThread()
{
    // A render still writing stops at its next frame and cleans up on its own.
    if (m_job)
        m_job->isAbandoned = true;
}

void MorvikRenderThread::setRenderController(MorvikRenderTab* renderController)
{
    m_renderController = renderController;
}

MorvikRenderTab* MorvikRenderThread::renderController() const
{
    return m_renderController;
}

// Ownership passes from the unique_ptr to the host widget, whose deletion then deletes the thread
// as its child.
void MorvikRenderThread::release(std::unique_ptr<MorvikRenderThread> thread)
{
    // Each early return here lets the unique_ptr delete the thread, whose destructor marks any job
    // abandoned.
    if (!thread || !thread->m_job || thread->isRendering())
        return;
    QWidget* host = thread->hostView();
    if (!host)
        return;
    // Asked while the tab pointer is still set; once that is cleared, the answer comes from this
    // saved value.
    thread->m_releasedCameraRoll = thread->wantsCameraRollCopy();
    thread->m_releasedHost = host;
    thread->m_renderController = nullptr;
    // Its progress panel's Cancel no longer reaches a tab: the panel has nothing to stop.
    thread.release()->setParent(host);
}

bool MorvikRenderThread::wantsCameraRollCopy() const
{
    return m_renderController ? m_renderController->isCameraRollCheckSelected() : m_releasedCameraRoll;
}

void MorvikRenderThread::setCurrentProject(ProjectRecord* project)
{
    m_currentProject = project;
}

ProjectRecord* MorvikRenderThread::currentProject() const
{
    return m_currentProject;
}

void MorvikRenderThread::start()
{
    // The job pointer is never cleared, so a second start is refused even after the render has
    // ended.
    if (m_job) {
        platform::log(QStringLiteral("Render thread already started"));
        return;
    }
    m_job = std::make_shared<MorvikRenderJob>(this);
    // The lambda holds its own reference, which keeps the job alive if this object is deleted
    // during the render.
    platform::dispatch::detachThread([job = m_job] { job->main(); });
}

bool MorvikRenderThread::isRendering() const
{
    return m_job && m_job->isRendering;
}

bool MorvikRenderThread::hasEnded() const
{
    return m_job && m_job->hasEnded;
}

bool MorvikRenderThread::isRenderInProgress()
{
    return MorvikRenderJob::inProgress > 0;
}

bool MorvikRenderThread::isCanceled() const
{
    return m_job && m_job->isCanceled;
}

void MorvikRenderThread::setIsCanceled(bool canceled)
{
    // A request made before start() is dropped, as there is no job to hold it.
    if (m_job)
        m_job->isCanceled = canceled;
}

void MorvikRenderThread::outOfMemoryFailed()
{
    if (!isRendering())
        return;
    platform::Analytics::shared().logEvent(QStringLiteral("RENDER OUT OF MEMORY"));
    platform::log(QStringLiteral("Finishing due out of memory"));
    m_job->isCanceled = true;
    const QString path = m_job->writingPath();
    if (!path.isEmpty())
        MorvikRenderOutput::removeFile(path);
    // Logs 1 only when a path was set and its file is still there after the removal.
    platform::log(QStringLiteral("Final Exists %1").arg(!path.isEmpty() && QFile::exists(path) ? 1 : 0));
    // The alert waits for the main thread; the weak pointer skips it if this object is deleted
    // first.
    platform::dispatch::mainAsync([self = QPointer<MorvikRenderThread>(this)] {
        if (self)
            self->showMemoryFailedAlert();
    });
}

RenderedRecord* MorvikRenderThread::createRenderedData(const QString& moviePath, const QString& thumbPath)
{
    // A rate below 1 is refused because the duration below divides by it.
    if (!m_job || m_job->frameRate() < 1) {
        platform::log(QStringLiteral("Rendered creation failed: no render to record"));
        return nullptr;
    }
    platform::store::ManagedObjectContext& context = *ProjectStore::shared().managedObjectContext();
    RenderedRecord* clip = RenderedRecord::insertNew(context);
    if (clip) {
        clip->setFilename(QFileInfo(moviePath).fileName());
        clip->setFilepath(moviePath);
        clip->setThumbpath(thumbPath);
        clip->setQuality(m_job->quality());
        // A project marked deleted is not read: the clip then gets an empty resolution and no
        // project.
        clip->setResolution(m_currentProject && !m_currentProject->isDeleted() ? m_currentProject->resolution()
                                                                               : QString());
        // The casts keep the fraction: 45 frames at 30 per second give 1.5 seconds, where integer
        // division would give 1.
        clip->setDuration(float(m_job->rangeFrames()) / float(m_job->frameRate()));
        clip->setFramerate(m_job->frameRate());
        clip->setTimestamp(QDateTime::currentDateTime());
        clip->setProject(m_currentProject && !m_currentProject->isDeleted() ? m_currentProject : nullptr);
    }
    QString error;
    if (clip && context.save(&error)) {
        platform::log(QStringLiteral("Rendered creation success"));
        lastRendered = clip;
    } else {
        platform::log(QStringLiteral("Rendered creation failed"));
        if (!error.isEmpty())
            platform::log(error);
        // Cleared so that a failed save returns null and not the clip of an earlier render.
        lastRendered = nullptr;
    }
    return lastRendered;
}

void MorvikRenderThread::discardRenderedData(RenderedRecord* clip)
{
    if (!clip)
        return;
    platform::store::ManagedObjectContext& context = *ProjectStore::shared().managedObjectContext();
    context.deleteObject(clip);
    QString error;
    if (!context.save(&error))
        platform::log(QStringLiteral("Rendered record not taken back: %1").arg(error));
    // Only the address is compared, and a later render's clip stays the last one.
    if (lastRendered == clip)
        lastRendered = nullptr;
}

RenderedRecord* MorvikRenderThread::lastRenderedClip()
{
    return lastRendered;
}

bool MorvikRenderThread::isEndingAppended()
{
    return MorvikRenderJob::endingAppended;
}

void MorvikRenderThread::setFramePause(double seconds)
{
    framePauseSeconds = seconds;
}

double MorvikRenderThread::framePause()
{
    return framePauseSeconds;
}

void MorvikRenderThread::setMovieWriterFactory(MovieWriterFactory factory)
{
    movieWriterFactory = std::move(factory);
}

std::unique_ptr<platform::MovieWriter> MorvikRenderThread::makeMovieWriter(const QString& path,
                                                                           platform::MovieWriter::FileType type)
{
    if (movieWriterFactory)
        return movieWriterFactory(path, type);
    return std::make_unique<platform::MovieWriter>(path, type);
}
