/*
 * Fills a progress panel from its interface file and carries the user's press back to the owner.
 * awakeFromInterfaceFile looks the outlets up by object name and wires the button, so texts and
 * progress set before it has run would not reach the real widgets. A press goes through
 * dismissWithButton to the delegate first and then to the pop-out inherited from MorvikModalPanel.
 * sizeForPopIn changes only panels that have a message but no bar.
 */
#include "widgets/MorvikWidgetProgress.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "util/MorvikGeneralUtils.h"
#include "widgets/MorvikStyleLoader.h"
#include "widgets/MorvikOutletStandIn.h"

MorvikWidgetProgress::MorvikWidgetProgress(QWidget* parent) : MorvikModalPanel(parent) {}

MorvikWidgetProgress* MorvikWidgetProgress::initWithStyle(int style)
{
    return MorvikStyleLoader::load<MorvikWidgetProgress>(interfaceFile, style);
}

QLabel* MorvikWidgetProgress::titleLabel() const
{
    return outletOrStandIn(m_titleLabel, this, "titleLabel");
}

QLabel* MorvikWidgetProgress::messageLabel() const
{
    return outletOrStandIn(m_messageLabel, this, "messageLabel");
}

QLabel* MorvikWidgetProgress::subLabel() const
{
    return outletOrStandIn(m_subLabel, this, "subLabel");
}

QProgressBar* MorvikWidgetProgress::progressBar() const
{
    return outletOrStandIn(m_progressBar, this, "progressBar");
}

QPushButton* MorvikWidgetProgress::firstButton() const
{
    return outletOrStandIn(m_firstButton, this, "firstButton");
}

void MorvikWidgetProgress::setProgress(double fraction)
{
    if (!m_progressBar)
        return;
    const double span = m_progressBar->maximum() - m_progressBar->minimum();
    // On a bar from 0 to 100, 0.456 gives 45.6 and is rounded to 46, while 1.7 is clamped to 1.0
    // and gives 100.
    m_progressBar->setValue(m_progressBar->minimum() + int(std::lround(std::clamp(fraction, 0.0, 1.0) * span)));
}

MorvikProgressProtocol* MorvikWidgetProgress::delegate() const
{
    return m_delegate.get();
}

void MorvikWidgetProgress::setDelegate(MorvikProgressProtocol* delegate)
{
    m_delegate.set(delegate);
}

int MorvikWidgetProgress::progressCode() const
{
    return m_progressCode;
}

void MorvikWidgetProgress::setProgressCode(int code)
{
    m_progressCode = code;
}

void MorvikWidgetProgress::dismissWithButton(QAbstractButton* button)
{
    // One answer per panel: a press while it pops out is not a second one.
    if (isClosing())
        return;
    // The delegate may delete the panel inside its callback; the pointer is null then and the
    // pop-out is skipped.
    QPointer<MorvikWidgetProgress> alive(this);
    // Without a living delegate the press goes unreported, but the panel still pops out. A button
    // with no "tag" property reports 0.
    if (MorvikProgressProtocol* listener = m_delegate.get())
        listener->progressDismissedWithCode(m_progressCode, button->property("tag").toInt());
    if (alive)
        animateOutAndRemove();
}

void MorvikWidgetProgress::awakeFromInterfaceFile()
{
    MorvikModalPanel::awakeFromInterfaceFile();
    m_titleLabel = findChild<QLabel*>(QStringLiteral("titleLabel"));
    m_messageLabel = findChild<QLabel*>(QStringLiteral("messageLabel"));
    m_subLabel = findChild<QLabel*>(QStringLiteral("subLabel"));
    m_progressBar = findChild<QProgressBar*>(QStringLiteral("progressBar"));
    m_firstButton = findChild<QPushButton*>(QStringLiteral("firstButton"));
    if (m_firstButton)
        connect(m_firstButton, &QPushButton::clicked, this, [this] { dismissWithButton(m_firstButton); });
}

void MorvikWidgetProgress::sizeForPopIn()
{
    QWidget* panel = contentView();
    if (m_progressBar || !m_messageLabel || !panel)
        return;
    MorvikGeneralUtils::resizeFontForLabel(m_messageLabel, 13, 8);
    // The PopPanel centres it over the host.
    const QRect message = m_messageLabel->geometry();
    // A message at y 40 that is 60 high gives a panel height of 110; the width stays as it was.
    panel->resize(panel->width(), message.y() + message.height() + 10);
}
