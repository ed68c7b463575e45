// What follows the frame loop: the clean-up of a failed render, and for a finished
// one the clip's thumbnail, its record, the files moved into place, the photo-library
// copy and the result.
#include "project/MorvikEffectsViewController.h"
#include "render/MorvikClipThumbnail.h"
#include "render/MorvikRenderOutput.h"
#include "render/MorvikRenderJob.h"
#include "render/MorvikRenderSoundtrack.h"
#include "render/MorvikRenderThread.h"

#include "platform/core/Log.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/image/JpegWriter.h"
#include "platform/media/PhotoLibrary.h"
#include "util/MorvikImageUtils.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// The clip thumbnail is read at no more than this on its longer side.
constexpr int kThumbnailPixels = 300;

}  // namespace

void MorvikRenderJob::finishFailed()
{
    platform::log(QStringLiteral("Finishing due render failed"));
    const QString path = writingPath();
    if (!path.isEmpty())
        MorvikRenderOutput::removeFile(path);
    platform::log(QStringLiteral("Final Exists %1").arg(!path.isEmpty() && QFile::exists(path) ? 1 : 0));
    if (!isCanceled && !isAbandoned)
        showFailure(m_failure);
    endWork();
}

void MorvikRenderJob::showFailure(MorvikRenderFailure cause)
{
    onMainAsync([cause](MorvikRenderThread& thread) {
        if (cause == MorvikRenderFailure::Unknown)
            thread.showFailedAlert();
        else
            thread.showFailedAlert(MorvikRenderFailures::message(cause));
    });
}

void MorvikRenderJob::finishSucceeded()
{
    const QString moviePath = videoPath();
    const QString thumbPath = QStringLiteral("%1.jpg").arg(moviePath);
    writeClipThumbnail(MorvikRenderOutput::temporaryPath(thumbPath));
    RenderedRecord* record = recordAndMoveIntoPlace(thumbPath);
    if (!QFileInfo::exists(moviePath)) {
        // Not moved into place: there is no clip, and the record has been taken back.
        MorvikRenderOutput::removeFile(writingPath());
        MorvikRenderOutput::removeFile(MorvikRenderOutput::temporaryPath(thumbPath));
        if (!isAbandoned)
            showFailure(MorvikRenderFailure::Unknown);
        endWork();
        return;
    }
    if (!m_appendAudio)
        MorvikRenderThread::offerToPhotoLibrary(m_owner, moviePath, false);

    MorvikRenderSoundtrack* soundtrack = MorvikRenderSoundtrack::installed();
    if (m_appendAudio && soundtrack) {
        platform::log(QStringLiteral("First rendered successful, now exporting with audio"));
        endWork();
        soundtrack->exportRenderedWithAudio(MorvikRenderedMovie{moviePath, endingAppended, m_owner},
                                            record);
        return;
    }
    onMainAsync([](MorvikRenderThread& thread) { thread.showRenderedAlert(); });
    platform::log(QStringLiteral("Rendering successful"));
    endWork();
}

// The record is saved first and names the movie's own path; the movie and thumbnail
// move there right after, on the main thread too. A render killed in between leaves
// complete temporary files that a record names, which the next sweep moves into place.
RenderedRecord* MorvikRenderJob::recordAndMoveIntoPlace(const QString& thumbPath)
{
    const QString moviePath = videoPath();
    RenderedRecord* record = nullptr;
    onMainSync([&](MorvikRenderThread& thread) {
        record = thread.createRenderedData(moviePath, thumbPath);
        if (!MorvikRenderOutput::moveIntoPlace(writingPath(), moviePath)) {
            thread.discardRenderedData(record);
            record = nullptr;
            return;
        }
        const QString thumbnail = MorvikRenderOutput::temporaryPath(thumbPath);
        if (QFile::exists(thumbnail))
            MorvikRenderOutput::moveIntoPlace(thumbnail, thumbPath);
    });
    return record;
}

void MorvikRenderThread::offerToPhotoLibrary(const QPointer<MorvikRenderThread>& thread, const QString& moviePath,
                                             bool wantedWithoutThread)
{
    bool wanted = wantedWithoutThread;
    platform::dispatch::mainSync([&] {
        if (thread)
            wanted = thread->wantsCameraRollCopy();
    });
    if (!wanted || !platform::PhotoLibrary::isVideoCompatibleWithSavedPhotosAlbum(moviePath))
        return;
    platform::dispatch::mainAsync([thread, moviePath] {
        QObject* context = thread ? static_cast<QObject*>(thread.data()) : QCoreApplication::instance();
        platform::PhotoLibrary::saveVideoToSavedPhotosAlbum(moviePath, context, [thread, moviePath](const QString& error) {
            if (thread)
                thread->video(moviePath, error);
            else
                logPhotoLibraryResult(error);
        });
    });
}

// A frame of the whole project picked at random, whatever the render range.
void MorvikRenderJob::writeClipThumbnail(const QString& thumbPath)
{
    QImage thumbnail = MorvikClipThumbnail::pick(m_framePaths, kThumbnailPixels);
    if (thumbnail.isNull()) {
        platform::log(QStringLiteral("Clip thumbnail not made: no frame of the project can be read"));
        return;
    }
    const int effect = MorvikEffectsViewController::getRenderEffect();
    if (effect != 1)
        platform::dispatch::mainSync([&] { thumbnail = MorvikImageUtils::filterCPUImage(thumbnail, effect, true); });
    const QByteArray jpeg = platform::image::encodeJpeg(thumbnail, 100);
    QSaveFile file(thumbPath);
    if (jpeg.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size() || !file.commit())
        platform::log(QStringLiteral("Clip thumbnail not written to %1: %2")
                          .arg(thumbPath, jpeg.isEmpty() ? QStringLiteral("not encoded") : file.errorString()));
}
