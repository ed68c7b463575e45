#include "app/ResignActive.h"

#include "capture/MorvikCaptureThread.h"
#include "capture/MorvikCaptureViewController.h"
#include "platform/core/Log.h"

namespace {

void pauseCaptureOf(const MorvikCaptureViewController& screen)
{
    const std::shared_ptr<MorvikCaptureThread>& thread = screen.captureThread();
    if (thread && thread->isCapturing() && !thread->isPaused()) {
        thread->setCapturePaused(true);
        platform::log(QStringLiteral("Capture process paused due going into background"));
    } else {
        platform::log(QStringLiteral("Capture not started or already paused"));
    }
}

}  // namespace

void pauseWorkBeforeResigningActive(const QList<platform::ViewController*>& screens)
{
    for (platform::ViewController* screen : screens) {
        if (const auto* capture = qobject_cast<const MorvikCaptureViewController*>(screen))
            pauseCaptureOf(*capture);
    }
}
