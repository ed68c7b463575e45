#include "widgets/MorvikWidgetAlert.h"
#include "widgets/MorvikOutletStandIn.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "platform/core/Localize.h"
#include "platform/ui/DesktopLinks.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "util/MorvikGeneralUtils.h"
#include "widgets/MorvikStoreReview.h"
#include "widgets/MorvikStyleLoader.h"

namespace {

// Shared by all alerts: the style of the most recent construction, which the pop-in
// and the dismissal consult, and whether the last dismissal was "Rate Now".
int currentAlertStyle = 0;
bool rateNow = false;

// The styles whose message font and first button are fitted before the pop-in; sizeForPopIn()
// leaves the others alone.
bool fitsTexts(int style)
{
    return style == 0 || style == 1 || style == MorvikWidgetAlert::rateStyle || style == 6;
}

}  // namespace

MorvikWidgetAlert::MorvikWidgetAlert(QWidget* parent) : MorvikModalPanel(parent) {}

// isClosing() can still ask the PopPanel here, since child objects are deleted later, in the base
// destructors. m_poppedOut keeps the follow-up from running twice when the pop-out ended in the
// usual way.
MorvikWidgetAlert::~MorvikWidgetAlert()
{
    // A host that goes while the alert pops out cuts the pop-out short; the answer
    // still counts.
    if (isClosing() && !m_poppedOut)
        didPopOut();
}

MorvikWidgetAlert* MorvikWidgetAlert::initWithStyle(int style)
{
    currentAlertStyle = style;
    MorvikWidgetAlert* alert = MorvikStyleLoader::load<MorvikWidgetAlert>(interfaceFile, style);
    if (alert && style == rateStyle)
        alert->setRatingTexts();
    return alert;
}

MorvikWidgetAlert* MorvikWidgetAlert::initWithMessage(const QString& title, const QString& message)
{
    MorvikWidgetAlert* alert = initWithStyle(0);
    if (!alert)
        return nullptr;
    alert->titleLabel()->setText(title);
    alert->messageLabel()->setText(message);
    alert->firstButton()->setText(buttonTitle(platform::localized("Ok")));
    return alert;
}

QString MorvikWidgetAlert::buttonTitle(const QString& title)
{
    // The two leading spaces become part of the text: "Ok" is stored as "  Ok", and reading the
    // button's text gives them back.
    return QStringLiteral("  %1").arg(title);
}

QLabel* MorvikWidgetAlert::titleLabel() const
{
    return outletOrStandIn(m_titleLabel, this, "titleLabel");
}

QLabel* MorvikWidgetAlert::messageLabel() const
{
    return outletOrStandIn(m_messageLabel, this, "messageLabel");
}

QLabel* MorvikWidgetAlert::subMessageLabel() const
{
    return outletOrStandIn(m_subMessageLabel, this, "subMessageLabel");
}

QPushButton* MorvikWidgetAlert::firstButton() const
{
    return outletOrStandIn(m_firstButton, this, "firstButton");
}

QPushButton* MorvikWidgetAlert::secondButton() const
{
    return outletOrStandIn(m_secondButton, this, "secondButton");
}

QPushButton* MorvikWidgetAlert::thirdButton() const
{
    return outletOrStandIn(m_thirdButton, this, "thirdButton");
}

MorvikAlertProtocol* MorvikWidgetAlert::delegate() const
{
    return m_delegate.get();
}

void MorvikWidgetAlert::setDelegate(MorvikAlertProtocol* delegate)
{
    m_delegate.set(delegate);
}

int MorvikWidgetAlert::responseCode() const
{
    return m_responseCode;
}

void MorvikWidgetAlert::setResponseCode(int code)
{
    m_responseCode = code;
}

void MorvikWidgetAlert::dismissWithAction(QAbstractButton* button)
{
    // One answer per alert: a press while it pops out is not a second one.
    if (isClosing())
        return;
    // A button without a tag reports 0.
    const int buttonCode = button->property("tag").toInt();
    // The delegate may delete the alert while it answers; nothing of the alert may be touched
    // after that.
    QPointer<MorvikWidgetAlert> alive(this);
    if (MorvikAlertProtocol* listener = m_delegate.get())
        listener->alertDismissedWithResponse(m_responseCode, buttonCode);
    if (!alive)
        return;
    animateOutAndRemove();
    if (currentAlertStyle != rateStyle) {
        rateNow = false;
        return;
    }
    // Tag 1 is "Rate Now"; any other tag counts as later.
    rateNow = buttonCode == 1;
    platform::Analytics::shared().logEvent(rateNow ? QStringLiteral("RATE DISMISS NOW")
                                                   : QStringLiteral("RATE DISMISS LATER"));
}

void MorvikWidgetAlert::awakeFromInterfaceFile()
{
    MorvikModalPanel::awakeFromInterfaceFile();
    m_titleLabel = findChild<QLabel*>(QStringLiteral("titleLabel"));
    m_messageLabel = findChild<QLabel*>(QStringLiteral("messageLabel"));
    m_subMessageLabel = findChild<QLabel*>(QStringLiteral("subMessageLabel"));
    m_rateFirstLabel = findChild<QLabel*>(QStringLiteral("rateFirstLabel"));
    m_firstButton = findChild<QPushButton*>(QStringLiteral("firstButton"));
    m_secondButton = findChild<QPushButton*>(QStringLiteral("secondButton"));
    m_thirdButton = findChild<QPushButton*>(QStringLiteral("thirdButton"));
    // One handler serves the three buttons and tells them apart by tag; those the style lacks are
    // null and skipped.
    for (QPushButton* button : {m_firstButton, m_secondButton, m_thirdButton}) {
        if (button)
            connect(button, &QPushButton::clicked, this, [this, button] { dismissWithAction(button); });
    }
}

void MorvikWidgetAlert::sizeForPopIn()
{
    if (!fitsTexts(currentAlertStyle))
        return;
    if (m_messageLabel)
        MorvikGeneralUtils::resizeFontForLabel(m_messageLabel, 13, 8);
    fitFirstButton();
}

void MorvikWidgetAlert::didPopOut()
{
    // Tells the destructor that the end of the pop-out has been dealt with.
    m_poppedOut = true;
    if (rateNow)
        followUpRating();
}

void MorvikWidgetAlert::setRatingTexts()
{
    if (m_titleLabel)
        m_titleLabel->setText(platform::localized("Enjoying Morvik?"));
    if (m_rateFirstLabel) {
        m_rateFirstLabel->setText(platform::localized("Your review at AppStore is very important for us."));
        // Fitted right after its text is set, because sizeForPopIn() fits only the message label.
        MorvikGeneralUtils::resizeFontForLabel(m_rateFirstLabel, 12, 8);
    }
    if (m_messageLabel)
        m_messageLabel->setText(platform::localized(
            "Knowing that Morvik worth for it's users will give us an extra boost to keep coming with new features."));
    if (m_firstButton)
        m_firstButton->setText(buttonTitle(platform::localized("Rate Now")));
    if (m_secondButton)
        m_secondButton->setText(buttonTitle(platform::localized("Later")));
}

void MorvikWidgetAlert::fitFirstButton()
{
    if (!m_firstButton)
        return;
    // Only the width changes: a size hint 60 wide gives a button 70 wide at the same place and
    // height.
    const QRect before = m_firstButton->geometry();
    m_firstButton->setGeometry(before.x(), before.y(), m_firstButton->sizeHint().width() + 10, before.height());
}

void MorvikWidgetAlert::followUpRating()
{
    // Stored before the page is opened, so the answer is kept even when the desktop does not take
    // the link.
    platform::UserDefaults::standard().setInteger(rateUserValue, QStringLiteral("userrate"));
    // The host is passed as the screen, not the alert, which is about to leave it.
    platform::DesktopLinks::open(MorvikStoreReview::pageURL(), parentWidget(),
                                 platform::localized("The browser could not be opened"),
                                 QStringLiteral("The review page was not opened: the desktop did not take it"));
}
