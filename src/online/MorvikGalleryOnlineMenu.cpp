/*
 * Carries out the choices of the menu that lies over one row of the online list. The list gives
 * the menu its row and controller, and a chosen item arrives in doWhatItDoes as a tag. The row is
 * then looked up afresh in the controller's current list, and a copy of its entry drives the
 * action. Rating takes a second step: the star panel reports back through onlineRatingCallback,
 * which posts the vote for the clip remembered when the panel was opened.
 */
#include "online/MorvikGalleryOnlineMenu.h"

#include "online/MorvikGalleryOnlineController.h"
#include "online/MorvikGalleryOnlineInterface.h"
#include "online/MorvikGalleryOnlineVisit.h"
#include "online/MorvikGalleryRatingRequest.h"
#include "online/MorvikGalleryServer.h"
#include "online/MorvikWidgetOnlineRating.h"
#include "platform/core/Localize.h"
#include "platform/core/Log.h"
#include "platform/device/IdleTimer.h"
#include "platform/media/FullScreenMoviePlayer.h"
#include "platform/services/SharePanel.h"
#include "platform/ui/PopPanel.h"
#include "util/MorvikGeneralUtils.h"
#include "widgets/MorvikStyleLoader.h"

MorvikGalleryOnlineMenu::MorvikGalleryOnlineMenu(QWidget* parent) : MorvikRowMenu(parent) {}

MorvikGalleryOnlineMenu* MorvikGalleryOnlineMenu::create()
{
    // The loader has to know this class and the widgets used with it before it reads the interface
    // file.
    MorvikGalleryOnlineInterface::registerClasses();
    return MorvikStyleLoader::load<MorvikGalleryOnlineMenu>("CellGalleryOnline", 1);
}

MorvikGalleryOnlineController* MorvikGalleryOnlineMenu::parentController() const
{
    return m_parentController;
}

void MorvikGalleryOnlineMenu::setParentController(MorvikGalleryOnlineController* controller)
{
    m_parentController = controller;
}

void MorvikGalleryOnlineMenu::resizeEvent(QResizeEvent* event)
{
    MorvikRowMenu::resizeEvent(event);
    QList<QWidget*> items;
    // The tags run from 1 to 5 without gaps. A tag with no item is left out, and the items found
    // share the width between them.
    for (int tag = WatchVideo; tag <= MoreFromUser; ++tag) {
        if (QWidget* entryItem = item(tag))
            items.append(entryItem);
    }
    shareWidthAmong(items, rect(), QMargins(2, 0, 2, 0), 10, 6);
}

void MorvikGalleryOnlineMenu::animateIn()
{
    const std::pair<QLabel*, const char*> items[] = {{watchLabel(), "Watch Video"},
                                                     {shareLabel(), "Social Share"},
                                                     {rateLabel(), "Rate Project"},
                                                     {dismissLabel(), "Dismiss Dialog"},
                                                     {userLabel(), "More from user"}};
    for (const auto& [label, text] : items) {
        if (!label)
            continue;
        label->setText(platform::localized(text));
        // Fitting comes after the text is set, because the font size depends on the length of the
        // localized text.
        MorvikGeneralUtils::resizeFontForLabel(label, 10, 6);
    }
    MorvikRowMenu::animateIn();
}

std::optional<MorvikGalleryOnlineEntry> MorvikGalleryOnlineMenu::entry() const
{
    const MorvikGalleryOnlineController* list = m_parentController;
    // The list may have been replaced while the menu was open: row 7 is no longer valid once the
    // new list holds five clips. The controller pointer becomes null when the controller is
    // destroyed.
    if (!list || m_selectedRow < 0 || m_selectedRow >= list->responseArray().size()) {
        platform::log(QStringLiteral("The online gallery no longer lists row %1").arg(m_selectedRow));
        return std::nullopt;
    }
    return list->responseArray().at(m_selectedRow);
}

void MorvikGalleryOnlineMenu::doWhatItDoes(int tag)
{
    // An unknown tag is dropped before the row is looked up, so it neither acts nor closes the
    // menu.
    if (tag < WatchVideo || tag > MoreFromUser)
        return;
    // A copy, not a reference into the list, so the actions below can go on using it even if the
    // list is replaced meanwhile.
    const std::optional<MorvikGalleryOnlineEntry> chosen = entry();
    if (!chosen) {
        animateOffAndRemove();
        return;
    }
    switch (tag) {
    case WatchVideo:
        // watchVideo still reads m_parentController after this call, so the menu object must
        // outlive the start of its removal.
        animateOffAndRemove();
        watchVideo(*chosen);
        break;
    case SocialShare:
        socialShare(*chosen);
        animateOffAndRemove();
        break;
    case RateProject:
        rateProject(*chosen);
        animateOffAndRemove();
        break;
    case DismissDialog:
        animateOffAndRemove();
        break;
    case MoreFromUser:
        m_parentController->requestMoreFromUser(chosen->userId, chosen->username);
        animateOffAndRemove();
        break;
    default:
        break;
    }
}

void MorvikGalleryOnlineMenu::watchVideo(const MorvikGalleryOnlineEntry& chosen)
{
    // Counted before the player opens, whether or not the movie then plays.
    MorvikGalleryOnlineVisit::create()->postVisitForId(chosen.galleryId());
    MorvikGalleryOnlineController* list = m_parentController;
    auto* player = new platform::FullScreenMoviePlayer(MorvikGalleryServer::movieUrl(chosen.filename));
    // The controller gets the player before it is presented, because the controller depends on the
    // player's closing to bring the list back.
    list->setMovieController(player);
    player->prepareToPlay();
    player->present(list->galleryView());
    player->play();
    // Keeps the screen from going idle during the clip; the list turns the idle timer on again
    // when it next shows.
    platform::IdleTimer::shared().setDisabled(true);
}

void MorvikGalleryOnlineMenu::socialShare(const MorvikGalleryOnlineEntry& chosen)
{
    platform::SharePanel::present(m_parentController->galleryView(),
                                  {MorvikGalleryServer::pageUrl(chosen.id), chosen.title, chosen.description});
}

void MorvikGalleryOnlineMenu::rateProject(const MorvikGalleryOnlineEntry& chosen)
{
    MorvikWidgetOnlineRating* panel = MorvikWidgetOnlineRating::create();
    if (!panel)
        return;
    // The vote goes to this clip, whatever the list shows by the time it is confirmed.
    m_ratedClipId = chosen.galleryId();
    panel->setDelegate(this);
    panel->thumbView()->setImageURL(MorvikGalleryServer::thumbnailUrl(chosen.filename));
    QWidget* host = m_parentController->galleryView();
    // The panel covers the whole gallery view, not just this row, so it takes the host's own
    // rectangle.
    panel->setGeometry(host->rect());
    platform::addSubview(host, panel);
}

void MorvikGalleryOnlineMenu::onlineRatingCallback(int rating)
{
    // Empty until rateProject has opened a panel; without a clip there is nothing to vote for.
    if (!m_ratedClipId)
        return;
    auto request = MorvikGalleryRatingRequest::create();
    request->setOnlineMenu(this);
    request->postRatingForId(*m_ratedClipId, rating);
}
