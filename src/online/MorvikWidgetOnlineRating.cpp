/*
 * Lets the user give a clip one to five stars and reports the choice to a delegate. create()
 * builds the panel from its interface file, and awakeFromInterfaceFile() then finds and connects
 * the controls. Mouse and keyboard meet in the same two methods: selectRatingHandler() keeps the
 * choice in m_rating, and dismissWidgetWithAction() reports it if confirmed and closes the panel.
 */
#include "online/MorvikWidgetOnlineRating.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "online/MorvikGalleryOnlineInterface.h"
#include "platform/core/Localize.h"
#include "platform/core/Log.h"
#include "platform/ui/UiLoader.h"

namespace {

// The order counts: it becomes the order of m_stars, which keyPressEvent() indexes by digit.
const char* const starNames[] = {"firstStar", "secStar", "thirdStar", "fourthStar", "fifthStar"};

}  // namespace

MorvikWidgetOnlineRating::MorvikWidgetOnlineRating(QWidget* parent) : MorvikModalPanel(parent)
{
    // Without a focus policy the panel would get no key presses by click or Tab.
    setFocusPolicy(Qt::StrongFocus);
}

MorvikWidgetOnlineRating* MorvikWidgetOnlineRating::create()
{
    // The classes have to be known before the file is loaded, or the loader could not build the
    // panel as its own type.
    MorvikGalleryOnlineInterface::registerClasses();
    const QList<QWidget*> objects = platform::UiLoader::loadStyles(QString::fromLatin1(interfaceFile));
    auto* panel = objects.isEmpty() ? nullptr : qobject_cast<MorvikWidgetOnlineRating*>(objects.last());
    // Everything but the panel is deleted here. If the last object is of another type, panel is
    // null and that object goes too.
    for (QWidget* object : objects) {
        if (object != panel)
            delete object;
    }
    if (!panel)
        platform::log(QStringLiteral("Interface file %1 has no rating panel last").arg(QString::fromLatin1(interfaceFile)));
    return panel;
}

void MorvikWidgetOnlineRating::setDelegate(MorvikRatingWidgetProtocol* delegate)
{
    m_delegate.set(delegate);
    // The cast gives null for a delegate that is not a row menu, and the hold then has nothing to
    // keep. Setting another delegate replaces the earlier hold.
    m_menuHold = MorvikRowMenu::Hold(dynamic_cast<MorvikRowMenu*>(delegate));
}

void MorvikWidgetOnlineRating::awakeFromInterfaceFile()
{
    MorvikModalPanel::awakeFromInterfaceFile();
    m_contentTitle = findChild<QLabel*>(QStringLiteral("contentTitle"));
    m_rateButton = findChild<QPushButton*>(QStringLiteral("rateButton"));
    m_dismissButton = findChild<QPushButton*>(QStringLiteral("dismissButton"));
    m_confirmLabel = findChild<QLabel*>(QStringLiteral("confirmLabel"));
    m_dismissLabel = findChild<QLabel*>(QStringLiteral("dismissLabel"));
    m_thumbView = findChild<platform::net::AsyncImageView*>(QStringLiteral("thumbView"));
    if (!m_thumbView) {
        platform::log(QStringLiteral("The rating panel lacks its thumbView"));
        m_thumbView = new platform::net::AsyncImageView(this);
        m_thumbView->hide();
    }
    for (const char* name : starNames) {
        // A star missing from the file is skipped, which leaves fewer than five in the list and
        // turns the digit keys off.
        if (auto* star = findChild<QPushButton*>(QString::fromLatin1(name))) {
            m_stars.append(star);
            connect(star, &QPushButton::clicked, this, [this, star] { selectRatingHandler(star); });
        }
    }
    for (QPushButton* button : {m_rateButton, m_dismissButton}) {
        if (button)
            connect(button, &QPushButton::clicked, this, [this, button] { dismissWidgetWithAction(button); });
    }
    // The button under each label takes its presses.
    for (QLabel* label : {m_confirmLabel, m_dismissLabel}) {
        if (label)
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    if (m_contentTitle)
        m_contentTitle->setText(platform::localized("Project Rating"));
    if (m_confirmLabel)
        m_confirmLabel->setText(platform::localized("Confirm"));
    if (m_dismissLabel)
        m_dismissLabel->setText(platform::localized("Dismiss"));
    if (m_rateButton)
        m_rateButton->setEnabled(false);
}

void MorvikWidgetOnlineRating::selectRatingHandler(QAbstractButton* star)
{
    if (m_rateButton)
        m_rateButton->setEnabled(true);
    if (m_confirmLabel)
        m_confirmLabel->setStyleSheet(QStringLiteral("color: rgb(51, 51, 51);"));
    // A star without the property reads as 0 and is turned away, so m_rating is either 0, for no
    // choice, or 1 to 5.
    const int tag = star->property("tag").toInt();
    if (tag < 1 || tag > 5)
        return;
    // Stars up to the chosen one are lit and the rest cleared: tag 3 checks 1, 2 and 3 and
    // unchecks 4 and 5.
    for (QPushButton* each : m_stars)
        each->setChecked(each->property("tag").toInt() <= tag);
    m_rating = tag;
}

void MorvikWidgetOnlineRating::dismissWidgetWithAction(QAbstractButton* button)
{
    // A second press while the panel animates out must not report the rating twice.
    if (isClosing())
        return;
    // The delegate may delete the panel during the callback, so the pointer is tested before the
    // panel is touched again.
    QPointer<MorvikWidgetOnlineRating> alive(this);
    if (button && button->property("tag").toInt() == confirmTag && m_rating != 0) {
        if (MorvikRatingWidgetProtocol* listener = m_delegate.get())
            listener->onlineRatingCallback(m_rating);
    }
    if (alive)
        animateOutAndRemove();
}

void MorvikWidgetOnlineRating::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        dismissWidgetWithAction(m_dismissButton);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_rateButton && m_rateButton->isEnabled())
            dismissWidgetWithAction(m_rateButton);
        // Return is swallowed even while Confirm is disabled.
        return;
    default:
        if (event->key() >= Qt::Key_1 && event->key() <= Qt::Key_5 && m_stars.size() == 5) {
            // The digit key codes are consecutive, so key 4 gives index 3, the fourth star.
            selectRatingHandler(m_stars.at(event->key() - Qt::Key_1));
            return;
        }
        MorvikModalPanel::keyPressEvent(event);
    }
}
