/*
 * Takes a toast through its timed life by driving a PopPanel made in awakeFromInterfaceFile. Being
 * added to a host conceals the toast and schedules animateIn, which starts the pop-in and
 * schedules animateOutAndRemove in turn. The show interval is read when the pop-in starts, so a
 * value set after that has no effect on the running timer.
 */
#include "widgets/MorvikWidgetToast.h"
#include "widgets/MorvikOutletStandIn.h"

#include <QLabel>

#include "platform/dispatch/Dispatch.h"
#include "platform/ui/PopPanel.h"
#include "widgets/MorvikPanelStyle.h"
#include "widgets/MorvikStyleLoader.h"

MorvikWidgetToast::MorvikWidgetToast(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    // Mouse events go to whatever lies beneath, so a toast does not block the screen while it
    // stands there.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

MorvikWidgetToast* MorvikWidgetToast::init()
{
    MorvikWidgetToast* toast = initWithStyle(0);
    if (toast)
        toast->setShowInterval(defaultShowInterval);
    return toast;
}

MorvikWidgetToast* MorvikWidgetToast::initWithStyle(int style)
{
    return MorvikStyleLoader::load<MorvikWidgetToast>(interfaceFile, style);
}

QLabel* MorvikWidgetToast::messageLabel() const
{
    return outletOrStandIn(m_messageLabel, this, "messageLabel");
}

QLabel* MorvikWidgetToast::subMessageLabel() const
{
    return outletOrStandIn(m_subMessageLabel, this, "subMessageLabel");
}

double MorvikWidgetToast::showInterval() const
{
    return m_showInterval;
}

void MorvikWidgetToast::setShowInterval(double seconds)
{
    m_showInterval = seconds;
}

platform::PopPanel* MorvikWidgetToast::popPanel() const
{
    return m_popPanel;
}

void MorvikWidgetToast::animateIn()
{
    // The toast may have been sent away during the delay before its pop-in; the pending call must
    // not bring it back.
    if (!m_popPanel || m_popPanel->isPoppingOut())
        return;
    m_popPanel->popIn();
    platform::dispatch::after(m_showInterval, this, [this] { animateOutAndRemove(); });
}

void MorvikWidgetToast::animateOutAndRemove()
{
    if (m_popPanel)
        m_popPanel->popOutAndRemove();
}

void MorvikWidgetToast::awakeFromInterfaceFile()
{
    m_messageLabel = findChild<QLabel*>(QStringLiteral("messageLabel"));
    m_subMessageLabel = findChild<QLabel*>(QStringLiteral("subMessageLabel"));
    m_popPanel = new platform::PopPanel(this, this);
    // Centred, its bottom one toast-height above the host's bottom edge.
    m_popPanel->setPlacement([](const QSize& host, const QSize& toast) {
        // For a host of 400 by 800 and a toast of 200 by 50 this gives (100, 700), so the toast
        // ends at 750.
        return QPoint(host.width() / 2 - toast.width() / 2, host.height() - 2 * toast.height());
    });
    connect(m_popPanel, &platform::PopPanel::addedToHost, this, [this] {
        m_popPanel->conceal();
        platform::dispatch::after(showDelay, this, [this] { animateIn(); });
    });
    MorvikPanelStyle::apply(this);
}
