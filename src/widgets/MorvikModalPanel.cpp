/*
 * Ties the two views of a loaded panel to a PopPanel and passes its signals on to the virtual
 * hooks. awakeFromInterfaceFile() has to run first: until it has made the PopPanel, isClosing() is
 * false and animateOutAndRemove() does nothing. Being added to a host then sizes the texts and
 * starts the pop-in, in that order.
 */
#include "widgets/MorvikModalPanel.h"

#include "platform/core/Log.h"
#include "platform/ui/PopPanel.h"
#include "widgets/MorvikPanelStyle.h"

MorvikModalPanel::MorvikModalPanel(QWidget* parent) : QWidget(parent) {}

QWidget* MorvikModalPanel::modalView() const
{
    return m_modalView;
}

QWidget* MorvikModalPanel::contentView() const
{
    return m_contentView;
}

platform::PopPanel* MorvikModalPanel::popPanel() const
{
    return m_popPanel;
}

void MorvikModalPanel::animateOutAndRemove()
{
    if (m_popPanel)
        m_popPanel->popOutAndRemove([this] { didPopOut(); });
}

bool MorvikModalPanel::isClosing() const
{
    return m_popPanel && m_popPanel->isPoppingOut();
}

void MorvikModalPanel::awakeFromInterfaceFile()
{
    m_modalView = findChild<QWidget*>(QStringLiteral("modalView"), Qt::FindDirectChildrenOnly);
    m_contentView = findChild<QWidget*>(QStringLiteral("contentView"), Qt::FindDirectChildrenOnly);
    if (!m_modalView || !m_contentView)
        platform::log(QStringLiteral("%1 %2 lacks its modalView or contentView")
                          .arg(QString::fromLatin1(metaObject()->className()), objectName()));
    // Without a contentView the panel itself is what pops; a missing modalView is passed on as
    // null.
    m_popPanel = new platform::PopPanel(this, m_contentView ? m_contentView.data() : this, m_modalView);
    connect(m_popPanel, &platform::PopPanel::addedToHost, this, [this] {
        sizeForPopIn();
        m_popPanel->popIn();
    });
    connect(m_popPanel, &platform::PopPanel::backdropPressed, this, [this] { backdropPressed(); });
    MorvikPanelStyle::apply(this);
}
