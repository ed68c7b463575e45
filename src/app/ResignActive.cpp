#include "app/ResignActive.h"

#include "capture/MorvikCaptureThread.h"
#include "capture/MorvikCaptureViewController.h"
#include "platform/core/Log.h"
#include "project/MorvikProjectViewController.h"
#include "render/MorvikRenderThread.h"
#include "render/MorvikRenderViewController.h"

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

// A render writing frames stops and is reported as failed.
void cancelRenderOf(const MorvikProjectViewController& screen)
{
    platform::log(QStringLiteral("Render controller"));
    const auto* tab = qobject_cast<const MorvikRenderViewController*>(screen.contentController());
    MorvikRenderThread* thread = tab ? tab->renderThread() : nullptr;
    if (thread && thread->isRendering()) {
        thread->setIsCanceled(true);
        thread->showFailedAlert();
    }
}

}  // namespace

// The system's sleep waits for this walk: the capture screen and the render tab hold
// a SleepWatcher delay while their work runs.
void pauseWorkBeforeResigningActive(const QList<platform::ViewController*>& screens)
{
    for (platform::ViewController* screen : screens) {
        if (const auto* capture = qobject_cast<const MorvikCaptureViewController*>(screen))
            pauseCaptureOf(*capture);
        else if (const auto* project = qobject_cast<const MorvikProjectViewController*>(screen))
            cancelRenderOf(*project);
    }
}
