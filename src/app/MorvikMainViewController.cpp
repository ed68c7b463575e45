/*
 * Runs the home screen: it fills in the labels, wires the buttons to one dispatcher and opens what
 * the pressed button's code stands for. Clicks arrive at menuItemPressed(), which pushes a new
 * controller or starts the tutorial movie. Each appearance hides the navigation bar, applies the
 * positions for the current orientation and then runs the rating draw. m_justEntered links the
 * appearances: the draw reads it and viewWillAppear() clears it last, so that order has to stay.
 */
#include "app/MorvikMainViewController.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRandomGenerator>
#include <QUrl>

#include "BuildSettings.h"
#include "app/MorvikAppDelegate.h"
#include "capture/MorvikCaptureViewController.h"
#include "gallery/MorvikGalleryViewController.h"
#include "platform/core/Bundle.h"
#include "platform/core/Localize.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/device/IdleTimer.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/media/FullScreenMoviePlayer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopPanel.h"
#include "settings/MorvikSettingsViewController.h"
#include "widgets/MorvikWidgetAlert.h"

namespace {

// Outlet names looked up in viewDidLoad(). A name for which outlet() gives null is skipped there,
// so a mistyped entry leaves its button dead without an error.
const char* const kButtons[] = {"captureButton", "galleryButton", "settingsButton", "tutorialButton"};

}  // namespace

MorvikMainViewController::MorvikMainViewController(QObject* parent)
    : platform::ViewController(QStringLiteral("ViewHome"), parent),
      m_app(MorvikAppDelegate::shared()),
      m_random([] { return QRandomGenerator::global()->generate(); })
{
}

void MorvikMainViewController::setRandomSource(RandomSource source)
{
    m_random = std::move(source);
}

void MorvikMainViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    if (auto* mobileLabel = outlet<QLabel>("mobileLabel"))
        mobileLabel->setText(platform::localized("mobile timelapse"));
    if (auto* visitLabel = outlet<QLabel>("visitLabel"))
        visitLabel->setText(platform::localized(QStringLiteral("Visit us at ") + QString::fromLatin1(build::webAddress)));
    // The code is read from the button's "tag" property at the click, not here. A button without
    // that property yields 0, which is Capture.
    for (const char* name : kButtons)
        if (auto* button = outlet<QAbstractButton>(name))
            connect(button, &QAbstractButton::clicked, this,
                    [this, button] { menuItemPressed(button->property("tag").toInt()); });
}

void MorvikMainViewController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    if (m_app && m_app->navigationController())
        m_app->navigationController()->setNavigationBarHidden(true, true);
    if (auto* versionLabel = outlet<QLabel>("versionLabel"))
        versionLabel->setText(platform::Bundle::infoValue(QStringLiteral("CFBundleVersion")).toString());
    // Called by hand with the current orientation and no duration, so that the tutorial button and
    // the label are placed without waiting for a rotation.
    willRotateToInterfaceOrientation(interfaceOrientation(), 0.0);
    drawRatingLottery();
    m_justEntered = false;
}

void MorvikMainViewController::drawRatingLottery()
{
    // Drawn before the early returns, so each appearance uses up one number whether or not it can
    // lead to a prompt. An empty source counts as 0, which never wins.
    const std::uint32_t draw = m_random ? m_random() : 0;
    if (m_justEntered)
        return;
    if (platform::UserDefaults::standard().integerForKey(QStringLiteral("userrate")) == MorvikWidgetAlert::rateUserValue)
        return;
    // With odds of 15 and a winner of 5, the draws 5, 20 and 35 win, as 20 % 15 = 5, while 15
    // gives 0 and loses.
    if (draw % rateOdds == rateWinner)
        platform::dispatch::after(rateAlertDelay, this, [this] { showRateAlert(); });
}

void MorvikMainViewController::viewDidUnload()
{
    platform::ViewController::viewDidUnload();
    m_app = nullptr;
}

// Without a navigation controller the three screen codes do nothing, while the movie is still
// presented over this view. Code 3 has no item and ends in the default branch.
void MorvikMainViewController::menuItemPressed(int tag)
{
    platform::NavigationController* navigation = navigationController();
    switch (tag) {
    case Capture:
        if (navigation)
            navigation->pushViewController(new MorvikCaptureViewController(), true);
        break;
    case Gallery:
        if (navigation)
            navigation->pushViewController(new MorvikGalleryViewController(), true);
        break;
    case Settings:
        if (navigation)
            navigation->pushViewController(new MorvikSettingsViewController(), true);
        break;
    case Tutorial:
        showTutorialMovie();
        break;
    default:
        break;
    }
}

void MorvikMainViewController::showRateAlert()
{
    MorvikWidgetAlert* alert = MorvikWidgetAlert::initWithStyle(MorvikWidgetAlert::rateStyle);
    if (!alert)
        return;
    alert->setGeometry(view()->rect());
    platform::addSubview(view(), alert);
}

void MorvikMainViewController::showTutorialMovie()
{
    auto* player = new platform::FullScreenMoviePlayer(QUrl(QString::fromLatin1(build::tutorialMovie)));
    player->prepareToPlay();
    player->present(view());
    player->play();
    // Keeps the display awake during the movie. The playbackFinished handler below is what lifts
    // this again, so the two must stay paired.
    platform::IdleTimer::shared().setDisabled(true);
    // The display may sleep again once the movie is over.
    connect(player, &platform::FullScreenMoviePlayer::playbackFinished, this,
            [] { platform::IdleTimer::shared().setDisabled(false); });
}

void MorvikMainViewController::willRotateToInterfaceOrientation(platform::InterfaceOrientation orientation,
                                                                 double duration)
{
    platform::ViewController::willRotateToInterfaceOrientation(orientation, duration);
    auto* tutorial = outlet<QWidget>("tutorialButton");
    auto* mobile = outlet<QWidget>("mobileLabel");
    if (!tutorial || !mobile)
        return;
    if (orientation == platform::InterfaceOrientation::Portrait) {
        // Only a height of exactly 568 counts as tall and puts the button at y 390; a height of
        // 480 puts it at 300. The button keeps its x, while the label gets both coordinates.
        const bool tall = view()->window()->height() == tallScreenHeight;
        tutorial->move(tutorial->x(), tall ? 390 : 300);
        mobile->move(184, 137);
    } else {
        tutorial->move(tutorial->x(), 140);
        mobile->move(167, 75);
    }
}
