// The ending clip: a still of the app's own that fades in over black after the last
// frame of the range and stays for about three seconds.
#include "render/MorvikRenderJob.h"
#include "render/MorvikRenderThread.h"
#include "render/MorvikRenderTimeline.h"

#include "platform/core/Bundle.h"
#include "platform/core/Log.h"
#include "platform/dispatch/Clock.h"
#include "util/MorvikImageUtils.h"

namespace {

QImage endingImage(QSize movieSize)
{
    const QString name = movieSize.width() >= movieSize.height() ? QStringLiteral("VideoEnding")
                                                                 : QStringLiteral("VideoEndingPortrait");
    const QString path = platform::Bundle::pathForResource(name, QStringLiteral("png"), QStringLiteral("images"));
    const QImage image(path);
    if (image.isNull())
        platform::log(QStringLiteral("Ending image %1 not found; the ending stays black").arg(name));
    // In the pixel buffers' own layout, so each faded frame is one blend over black.
    return MorvikImageUtils::scaleImage(image, movieSize).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

bool MorvikRenderJob::runEndingPhase()
{
    onMainAsync([](MorvikRenderThread& thread) { thread.includeMorvikEnding(); });
    // Read and fitted once; only the fade-in makes new buffers, the last one is reused.
    const QImage ending = endingImage(m_movieSize.size);
    MorvikRenderTimeline::EndingFade fade(m_frameRate);
    std::optional<platform::PixelBuffer> buffer;
    for (int k = 1;; ++k) {
        if (!passesLoopTests())
            return false;
        if (MorvikRenderTimeline::isEndingComplete(k, m_frameRate))
            break;
        if (fade.isFading())
            buffer = pixelBufferFromCGImage(ending, fade.nextAlpha(), false);
        onMainAsync([](MorvikRenderThread& thread) { thread.includeMorvikEnding(); });
        const double handedAt = platform::Clock::current().now();
        const bool appended =
            appendFrame(buffer, MorvikRenderTimeline::endingFrameTime(rangeFrames(), k, m_frameRate));
        platform::log(QStringLiteral("Ending Loop %1 %2 %3")
                          .arg(m_rangeEnd + k)
                          .arg(appended ? 1 : 0)
                          .arg(static_cast<int>(m_writer->status())));
        pauseAfterAppend(handedAt);
    }
    buffer.reset();
    platform::log(QStringLiteral("Finished appending"));
    m_appendMorvikEnding = false;
    endingAppended = true;
    return true;
}
