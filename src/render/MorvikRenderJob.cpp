/*
 * Carries a render from the saved settings to a queued frame loop. main() copies what it needs
 * from the screen and the records on the main thread, prepares the folder and file names, measures
 * the first frame and opens the writer; startRendering() then fixes the frame range and hands the
 * job to a serial queue, whose task keeps it alive through a shared pointer. The movie's path is
 * shared between threads under a mutex. A start that stops early calls endWork() itself, while a
 * queued one leaves that to the code that follows the loop.
 */
#include "render/MorvikRenderJob.h"

#include "app/AppFolders.h"
#include "app/store/FrameRecord.h"
#include "app/store/ProjectRecord.h"
#include "platform/core/Log.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/dispatch/Dispatch.h"
#include "render/MorvikFramePrefetch.h"
#include "render/MorvikRenderOutput.h"
#include "render/MorvikRenderProjectScreen.h"
#include "render/MorvikRenderSoundtrack.h"
#include "render/MorvikRenderSweep.h"
#include "render/MorvikRenderTab.h"
#include "render/MorvikRenderThread.h"
#include "util/MorvikImageUtils.h"

#include <QDir>

std::atomic<bool> MorvikRenderJob::endingAppended{false};
// Goes up in the constructor and down in endWork(), once for each job.
std::atomic<int> MorvikRenderJob::inProgress{0};

// What the start takes from the main thread: the project's folder, the typed name,
// the first frame and whether a song is chosen.
struct MorvikRenderJob::StartInputs {
    // Plain copies, so the worker needs no record after the read. readStartInputs() fills them by
    // position, so the order of the fields matters there.
    QString directory;
    QString typedName;
    QString firstFramePath;
    bool songChosen = false;
    QStringList recordedNames;  // the files the project's clip records name
};

namespace {

QString resolvedPath(const QString& storedPath)
{
    return AppFolders::fileURLInLibrary(storedPath).toLocalFile();
}

}  // namespace

MorvikRenderJob::MorvikRenderJob(MorvikRenderThread* owner) : m_owner(owner)
{
    ++inProgress;
}

MorvikRenderJob::~MorvikRenderJob()
{
    // Covers a job dropped before its work ended; after a normal end hasEnded is already set and
    // this call does nothing.
    endWork();
}

void MorvikRenderJob::endWork()
{
    // exchange() lets just the first caller through, so a later call, such as the destructor's,
    // cannot lower inProgress a second time.
    if (hasEnded.exchange(true))
        return;
    // The claims are released before the count drops, so whoever sees inProgress at zero finds no
    // claim left by a render.
    for (const QString& temporary : temporaryPaths())
        MorvikRenderOutput::releaseTemporaryFile(temporary);
    --inProgress;
}

QStringList MorvikRenderJob::temporaryPaths() const
{
    const QString path = videoPath();
    // The path is empty until main() has chosen one, and stays so when the project folder is not
    // found; endWork() then has nothing to release.
    if (path.isEmpty())
        return {};
    return {MorvikRenderOutput::temporaryPath(path), MorvikRenderOutput::temporaryPath(path + QStringLiteral(".jpg"))};
}

QString MorvikRenderJob::videoPath() const
{
    // The copy is made under the lock, because main() sets the path on its own thread while others
    // may be asking for it.
    std::lock_guard lock(m_pathMutex);
    return m_videoPath;
}

QString MorvikRenderJob::writingPath() const
{
    const QString path = videoPath();
    return path.isEmpty() ? QString() : MorvikRenderOutput::temporaryPath(path);
}

void MorvikRenderJob::onMainAsync(std::function<void(MorvikRenderThread&)> work) const
{
    // The closure takes its own copies of the pointer and the work, since the caller has moved on
    // by the time it runs and the job itself may be gone.
    platform::dispatch::mainAsync([owner = m_owner, work = std::move(work)] {
        if (owner)
            work(*owner);
    });
}

void MorvikRenderJob::onMainSync(const std::function<void(MorvikRenderThread&)>& work) const
{
    // Capturing `work` by reference is enough because the caller waits here. Nothing tells the
    // caller that the object had gone, so callers preset their result to mean failure: no inputs,
    // or `taken` false.
    platform::dispatch::mainSync([owner = m_owner, &work] {
        if (owner)
            work(*owner);
    });
}

std::optional<MorvikRenderJob::StartInputs> MorvikRenderJob::readStartInputs()
{
    std::optional<StartInputs> inputs;
    onMainSync([&](MorvikRenderThread& thread) {
        MorvikRenderTab* tab = thread.renderController();
        MorvikRenderProjectScreen* screen = tab ? tab->projectController() : nullptr;
        ProjectRecord* project = thread.currentProject();
        if (!screen || !project || project->isDeleted()) {
            platform::log(QStringLiteral("Render has no project screen or project to render"));
            return;
        }
        const QList<FrameRecord*> frames = screen->framesArray();
        MorvikRenderSoundtrack* soundtrack = MorvikRenderSoundtrack::installed();
        inputs = StartInputs{project->directory(), tab->filenameInputText(),
                             frames.isEmpty() ? QString() : frames.first()->filepath(),
                             soundtrack && soundtrack->isSongChosen(), MorvikRenderSweep::recordedFileNames(*project)};
    });
    return inputs;
}

void MorvikRenderJob::main()
{
    platform::UserDefaults& settings = platform::UserDefaults::standard();
    m_frameRate = int(settings.integerForKey(QStringLiteral("renderfps")));
    m_quality = settings.stringForKey(QStringLiteral("renderquality"));
    m_encoder = settings.stringForKey(QStringLiteral("renderencoder"));
    // Every text other than "disabled", an empty one included, turns the ending on.
    m_appendMorvikEnding = settings.stringForKey(QStringLiteral("renderending")) != QLatin1String("disabled");
    // The rate becomes the time scale of the movie's media times, which has to be at least 1.
    if (m_frameRate < 1) {
        platform::log(QStringLiteral("Render frame rate %1 cannot be used; nothing rendered").arg(m_frameRate));
        endWork();
        return;
    }
    const std::optional<StartInputs> inputs = readStartInputs();
    if (!inputs) {
        endWork();
        return;
    }
    m_appendAudio = inputs->songChosen;

    const QString projectFolder = resolvedPath(inputs->directory);
    if (projectFolder.isEmpty()) {
        // The writer then fails on the empty path and the render reports it.
        platform::log(QStringLiteral("Render folder not found for the project folder %1").arg(inputs->directory));
    } else {
        // The sweep comes before the choice of a name: uniqueMoviePath() also avoids names whose
        // temporary file exists, so a leftover removed now frees its name for this render.
        const QString folder = QDir(projectFolder).filePath(QStringLiteral("rendered"));
        // A folder that cannot be made is logged here and reported when the writer fails.
        if (MorvikRenderOutput::makeFolder(folder))
            MorvikRenderOutput::sweepTemporaryFiles(folder, inputs->recordedNames);
        {
            // The block ends the lock before temporaryPaths() is called below. That call locks the
            // same mutex through videoPath(), and a std::mutex must not be locked twice by one
            // thread.
            std::lock_guard lock(m_pathMutex);
            m_videoPath = MorvikRenderOutput::uniqueMoviePath(folder, MorvikRenderOutput::baseName(inputs->typedName),
                                                              MorvikRenderOutput::extensionForEncoder(m_encoder),
                                                              inputs->recordedNames);
        }
        // Claimed before the writer is made, so that another render's sweep of this folder does
        // not take the new files for leftovers.
        for (const QString& temporary : temporaryPaths())
            MorvikRenderOutput::claimTemporaryFile(temporary);
    }

    const QString firstFrame = inputs->firstFramePath.isEmpty() ? QString() : resolvedPath(inputs->firstFramePath);
    QImage image = firstFrame.isEmpty() ? QImage() : MorvikImageUtils::createCGImage(firstFrame);
    if (image.isNull()) {
        platform::log(QStringLiteral("Couldn't get first image"));
        showFailure(MorvikRenderFailure::FirstFrameUnreadable);
        endWork();
        return;
    }
    platform::log(QStringLiteral("Image dimensions: %1 x %2 px").arg(image.width()).arg(image.height()));
    m_movieSize = MorvikMovieSize::forFrame(image.width(), image.height());
    platform::log(QStringLiteral("Resized Render? %1").arg(m_movieSize.resized ? 1 : 0));
    // Only the size was needed. The pixels are freed before the writer is set up, and the frame
    // loop reads the frame again from its path.
    image = QImage();

    platform::MovieWriter::FileType type;
    if (m_encoder == QLatin1String("mp4")) {
        type = platform::MovieWriter::FileType::MPEG4;
    } else if (m_encoder == QLatin1String("mov")) {
        type = platform::MovieWriter::FileType::QuickTimeMovie;
    } else {
        platform::log(QStringLiteral("Render encoder \"%1\" is neither mp4 nor mov; nothing rendered").arg(m_encoder));
        endWork();
        return;
    }
    // Cleared before the queue starts, which may write the whole ending before this
    // thread runs again.
    endingAppended = false;
    setupRenderWithFormat(type, writingPath(), m_movieSize.size);
    startRendering();
}

void MorvikRenderJob::setupRenderWithFormat(platform::MovieWriter::FileType type, const QString& path, QSize size)
{
    m_writer = MorvikRenderThread::makeMovieWriter(path, type);
    m_writer->setShouldOptimizeForNetworkUse(true);
    m_writer->addVideoInput(size.width(), size.height());
}

void MorvikRenderJob::startRendering()
{
    // Has to be set before the queue starts: pixelBufferFromCGImage() gives no buffer while
    // isRendering is false.
    isRendering = true;
    isCanceled = false;
    onMainAsync([](MorvikRenderThread& thread) { thread.showProgressAlert(); });
    // A writer that cannot start shows as failed to the frame loop.
    if (m_writer->startWriting())
        m_writer->startSessionAtSourceTime(platform::mediaTimeMake(0, m_frameRate));

    if (!takeFramesFromProjectScreen()) {
        isCanceled = true;  // nothing is shown: the screen has gone
        platform::log(QStringLiteral("Render stopped: the project screen has gone"));
    }
    // The queue runs even when the screen has gone. The range is then 0 to 0, and the loop's exit
    // for an empty range closes the writer, removes the temporary file and ends the work through
    // finishFailed().
    m_queue = std::make_unique<platform::dispatch::SerialQueue>(QStringLiteral("mediaInputQueue"));
    // shared_from_this() requires the job to be owned by a shared_ptr already; the captured copy
    // keeps it alive until the loop and the finishing are done.
    m_queue->async([job = shared_from_this()] {
        job->runFrameLoop();
        // Nothing more is queued: the queue's thread ends with this task.
        job->m_queue.reset();
    });
}

// The frames and the render range, read once on the main thread; frame files are
// read by path from then on.
bool MorvikRenderJob::takeFramesFromProjectScreen()
{
    bool taken = false;
    QStringList storedPaths;
    int first = 0;
    int end = 0;
    onMainSync([&](MorvikRenderThread& thread) {
        MorvikRenderTab* tab = thread.renderController();
        MorvikRenderProjectScreen* screen = tab ? tab->projectController() : nullptr;
        if (!screen)
            return;
        const QList<FrameRecord*> frames = screen->framesArray();
        // A deleted frame keeps its place as an empty path. Leaving it out would shift the later
        // frames against the trim positions, which are indexes into this list.
        for (const FrameRecord* frame : frames)
            storedPaths.append(frame->isDeleted() ? QString() : frame->filepath());
        first = screen->isTrimming() ? screen->trimStartFrame() : 0;
        // The trim end is inclusive and `end` is not: trimming from 2 to 5 gives first 2 and end
        // 6, which is four frames.
        end = screen->isTrimming() ? screen->trimEndFrame() + 1 : int(frames.size());
        taken = true;
    });
    for (const QString& stored : std::as_const(storedPaths))
        m_framePaths.append(stored.isEmpty() ? QString() : resolvedPath(stored));
    const int count = int(m_framePaths.size());
    // Both ends are held within the list, and the end never falls below the start. With 4 frames,
    // 2 to 6 becomes 2 to 4, and 7 to 9 becomes 4 to 4, an empty range that the loop refuses.
    m_rangeStart = qBound(0, first, count);
    m_rangeEnd = qBound(m_rangeStart, end, count);
    if (taken && (first != m_rangeStart || end != m_rangeEnd))
        platform::log(QStringLiteral("Render range %1 to %2 does not fit %3 frames; rendering %4 to %5")
                          .arg(first)
                          .arg(end)
                          .arg(count)
                          .arg(m_rangeStart)
                          .arg(m_rangeEnd));
    return taken;
}
