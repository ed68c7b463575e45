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

// The project screen brings the other branch of this walk: its render tab's running
// render is cancelled and reported as failed (setIsCanceled, then showFailedAlert),
// and its render thread holds a SleepWatcher delay while it renders.
void pauseWorkBeforeResigningActive(const QList<platform::ViewController*>& screens)
{
    for (platform::ViewController* screen : screens) {
        if (const auto* capture = qobject_cast<const MorvikCaptureViewController*>(screen))
            pauseCaptureOf(*capture);
    }
}
