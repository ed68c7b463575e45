/*
 * Shows a progress panel over the gallery, posts the vote for a clip and turns the integer the
 * server answers into an alert. The way to the screen runs from the held row menu through its
 * parent controller to the gallery view, and any of these links may be missing; the vote is then
 * still sent, but no panel or alert appears. An answer and a failed connection both close the
 * panel before anything else. The panel pointer is shared by all requests, so a new vote takes
 * over from the panel of an earlier one.
 */
#include "online/MorvikGalleryRatingRequest.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "online/MorvikGalleryOnlineController.h"
#include "online/MorvikGalleryOnlineMenu.h"
#include "online/MorvikGalleryOnlineRequest.h"
#include "platform/core/Localize.h"
#include "platform/ui/PopPanel.h"
#include "widgets/MorvikWidgetAlert.h"
#include "widgets/MorvikWidgetProgress.h"

namespace {

// The panel over the gallery while a vote is sent; one for all rating requests.
QPointer<MorvikWidgetProgress> sharedProgress;

}  // namespace

std::shared_ptr<MorvikGalleryRatingRequest> MorvikGalleryRatingRequest::create()
{
    return std::shared_ptr<MorvikGalleryRatingRequest>(new MorvikGalleryRatingRequest);
}

MorvikGalleryOnlineMenu* MorvikGalleryRatingRequest::onlineMenu() const
{
    return qobject_cast<MorvikGalleryOnlineMenu*>(m_onlineMenu.get());
}

void MorvikGalleryRatingRequest::setOnlineMenu(MorvikGalleryOnlineMenu* menu)
{
    m_onlineMenu = MorvikRowMenu::Hold(menu);
}

QWidget* MorvikGalleryRatingRequest::galleryView() const
{
    const MorvikGalleryOnlineMenu* menu = onlineMenu();
    MorvikGalleryOnlineController* list = menu ? menu->parentController() : nullptr;
    return list ? list->galleryView() : nullptr;
}

void MorvikGalleryRatingRequest::postRatingForId(int galleryId, int stars)
{
    if (QWidget* host = galleryView()) {
        if (MorvikWidgetProgress* progress = MorvikWidgetProgress::initWithStyle(0)) {
            progress->setGeometry(host->rect());
            progress->titleLabel()->setText(platform::localized("Registering your vote"));
            progress->messageLabel()->setText(
                platform::localized("We're now sending your vote for our servers, please wait for some seconds"));
            // The earlier panel has to be sent away before the pointer is overwritten:
            // closeProgress() knows only the latest one, so nothing here could remove the other
            // afterwards.
            if (MorvikWidgetProgress* earlier = sharedProgress)
                earlier->animateOutAndRemove();
            sharedProgress = progress;
            platform::addSubview(host, progress);
        }
    }
    // This stands outside the checks above, so the vote goes out even when there is no view to put
    // a panel on.
    post(QString::fromLatin1(path),
         {{QStringLiteral("galleryId"), QString::number(galleryId)}, {QStringLiteral("rating"), QString::number(stars)}});
}

void MorvikGalleryRatingRequest::closeProgress()
{
    if (MorvikWidgetProgress* progress = sharedProgress)
        progress->animateOutAndRemove();
    // Cleared at once, without waiting for the animation, so a second call does not animate the
    // same panel out again.
    sharedProgress = nullptr;
}

void MorvikGalleryRatingRequest::answerReceived(const QByteArray& answer)
{
    closeProgress();
    switch (MorvikGalleryAnswers::readInteger(QByteArrayView(answer))) {
    case 1:
        // On 1 the list repeats its last request, and then the alert is shown. The menu and its
        // controller are looked up now, not when the vote was sent, since either may be gone by
        // then.
        if (const MorvikGalleryOnlineMenu* menu = onlineMenu()) {
            if (MorvikGalleryOnlineController* list = menu->parentController())
                list->request()->refreshLastRequest();
        }
        showAlert("Vote registered", "Your vote was registered, thank you for participating");
        break;
    case -1:
        showAlert("Vote was registered", "It seems that you already voted for this clip, thank you again");
        break;
    default:
        break;
    }
}

void MorvikGalleryRatingRequest::connectionFailed(const std::optional<platform::net::NetworkError>&)
{
    closeProgress();
}

void MorvikGalleryRatingRequest::showAlert(const char* title, const char* message) const
{
    // Without a gallery view no alert is made at all, so none is left without a parent.
    QWidget* host = galleryView();
    MorvikWidgetAlert* alert = host ? MorvikWidgetAlert::initWithStyle(0) : nullptr;
    if (!alert)
        return;
    alert->setGeometry(host->rect());
    alert->titleLabel()->setText(platform::localized(title));
    alert->messageLabel()->setText(platform::localized(message));
    alert->firstButton()->setText(MorvikWidgetAlert::buttonTitle(platform::localized("Ok")));
    platform::addSubview(host, alert);
}
