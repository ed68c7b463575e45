// What follows the frame loop: the clean-up of a failed render, and for a finished
// one the photo-library copy, the clip's thumbnail, its record and the result.
#include "project/MorvikEffectsViewController.h"
#include "render/MorvikRenderJob.h"
#include "render/MorvikRenderSoundtrack.h"
#include "render/MorvikRenderTab.h"
#include "render/MorvikRenderThread.h"

#include "platform/core/Log.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/image/JpegWriter.h"
#include "platform/media/PhotoLibrary.h"
#include "util/MorvikImageUtils.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>

namespace {

// The clip thumbnail is read at no more than this on its longer side.
constexpr float kThumbnailPixels = 300.0f;

}  // namespace

void MorvikRenderJob::finishFailed()
{
    platform::log(QStringLiteral("Finishing due render failed"));
    const QString path = videoPath();
    if (!path.isEmpty() && QFile::exists(path))
        QFile::remove(path);
    platform::log(QStringLiteral("Final Exists %1").arg(!path.isEmpty() && QFile::exists(path) ? 1 : 0));
    if (!isCanceled && !isAbandoned)
        onMainAsync([](MorvikRenderThread& thread) { thread.showFailedAlert(); });
}

void MorvikRenderJob::finishSucceeded()
{
    if (!m_appendAudio)
        offerToPhotoLibrary();
    const QString moviePath = videoPath();
    const QString thumbPath = QStringLiteral("%1.jpg").arg(moviePath);
    writeClipThumbnail(thumbPath);

    RenderedRecord* record = nullptr;
    onMainSync([&](MorvikRenderThread& thread) { record = thread.createRenderedData(moviePath, thumbPath); });

    MorvikRenderSoundtrack* soundtrack = MorvikRenderSoundtrack::installed();
    if (m_appendAudio && soundtrack) {
        platform::log(QStringLiteral("First rendered successful, now exporting with audio"));
        soundtrack->exportRenderedWithAudio(MorvikRenderedMovie{moviePath, m_encoder, endingAppended, m_owner},
                                            record);
        return;
    }
    onMainAsync([](MorvikRenderThread& thread) { thread.showRenderedAlert(); });
    platform::log(QStringLiteral("Rendering successful"));
}

void MorvikRenderJob::offerToPhotoLibrary()
{
    bool wanted = false;
    onMainSync([&](MorvikRenderThread& thread) {
        wanted = thread.renderController() && thread.renderController()->isCameraRollCheckSelected();
    });
    const QString moviePath = videoPath();
    if (!wanted || !platform::PhotoLibrary::isVideoCompatibleWithSavedPhotosAlbum(moviePath))
        return;
    onMainAsync([moviePath](MorvikRenderThread& thread) {
        // The completion is dropped if the object has gone by then.
        platform::PhotoLibrary::saveVideoToSavedPhotosAlbum(
            moviePath, &thread, [owner = &thread, moviePath](const QString& error) { owner->video(moviePath, error); });
    });
}

// A frame picked at random from the whole project, whatever the render range.
void MorvikRenderJob::writeClipThumbnail(const QString& thumbPath)
{
    if (m_framePaths.isEmpty())
        return;
    const QString framePath = m_framePaths.at(int(QRandomGenerator::global()->generate() % quint32(m_framePaths.size())));
    QImage thumbnail = framePath.isEmpty() ? QImage() : MorvikImageUtils::resizeCGImageToSize(framePath, kThumbnailPixels);
    if (thumbnail.isNull()) {
        platform::log(QStringLiteral("Clip thumbnail not made: cannot read %1").arg(framePath));
        return;
    }
    const int effect = MorvikEffectsViewController::getRenderEffect();
    if (effect != 1)
        platform::dispatch::mainSync([&] { thumbnail = MorvikImageUtils::filterCPUImage(thumbnail, effect, true); });
    const QByteArray jpeg = platform::image::encodeJpeg(thumbnail, 100);
    QSaveFile file(thumbPath);
    if (jpeg.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size() || !file.commit())
        platform::log(QStringLiteral("Clip thumbnail not written to %1").arg(thumbPath));
}
