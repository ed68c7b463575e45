/*
 * Keeps the event loop turning until a tab's background results show in its widgets: a picture in
 * each trim thumbnail, or a changed size label on the info tab.
 */
#include "TabScenes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <algorithm>
#include <functional>

#include "project/MorvikInfoViewController.h"
#include "project/MorvikLayerView.h"
#include "project/MorvikTrimViewController.h"

namespace TabScenes {
namespace {

// Returns after ten seconds even if done() is still false, and the caller isn't told which
// happened.
void processUntil(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace

void waitForTabWorkers(platform::ViewController* tab)
{
    if (auto* trim = qobject_cast<MorvikTrimViewController*>(tab)) {
        processUntil([trim] {
            const QList<MorvikLayerView*> thumbs = trim->thumbViews();
            // An empty list passes all_of, so a trim tab without thumbnails doesn't wait.
            return std::all_of(thumbs.begin(), thumbs.end(), [](const MorvikLayerView* t) { return !t->contents().isNull(); });
        });
    } else if (auto* info = qobject_cast<MorvikInfoViewController*>(tab)) {
        // The text on entry counts as the placeholder, so call this before the real size arrives.
        const QString shipped = info->sizeLabel() ? info->sizeLabel()->text() : QString();
        processUntil([info, shipped] { return !info->sizeLabel() || info->sizeLabel()->text() != shipped; });
    }
}

}  // namespace TabScenes
