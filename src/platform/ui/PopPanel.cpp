#include "platform/ui/PopPanel.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>

#include "platform/ui/ScaleEffect.h"

namespace platform {

const QVariantList PopPanel::popInScales{0.1, 1.2, 1.0};
const QVariantList PopPanel::popOutScales{1.0, 1.2, 0.0};

void addSubview(QWidget* host, QWidget* view)
{
    view->setParent(host);
    view->raise();
    view->show();
}

PopPanel::PopPanel(QWidget* panel, QWidget* content, QWidget* backdrop)
    : QObject(panel), m_panel(panel), m_content(content), m_backdrop(backdrop)
{
    m_bounce.setDuration(duration);
    m_bounce.setApply([this](const QVariant& value) { applyScale(value); });
    m_fade.setDuration(duration);
    m_fade.setApply([this](const QVariant& value) {
        if (m_opacityEffect)
            m_opacityEffect->setOpacity(value.toDouble());
    });

    const QSize panelSize = panel->size();
    const QRectF frame = content == panel ? QRectF(QPointF(), panelSize) : QRectF(content->geometry());
    m_contentCentre = QPointF(panelSize.width() > 0 ? frame.center().x() / panelSize.width() : 0.5,
                              panelSize.height() > 0 ? frame.center().y() / panelSize.height() : 0.5);
    if (backdrop)
        panel->setAttribute(Qt::WA_NoMousePropagation);
    panel->installEventFilter(this);
    watchHost(panel->parentWidget());
}

void PopPanel::popIn()
{
    if (isPoppingOut())
        return;
    m_concealed = false;
    m_phase = Phase::In;
    fadeBackdrop(0.0, backdropAlpha);
    m_bounce.setKeyValues(popInScales);
    // Not held: the animation goes away at its end and the content rests unscaled.
    m_bounce.setHoldAtEnd(false);
    m_bounce.setFinished([this] { m_phase = Phase::Resting; });
    m_bounce.start();
}

void PopPanel::popOutAndRemove(std::function<void()> stopped)
{
    if (isPoppingOut())
        return;
    m_phase = Phase::Out;
    fadeBackdrop(backdropOpacity(), 0.0);
    m_bounce.setKeyValues(popOutScales);
    m_bounce.setHoldAtEnd(true);
    m_bounce.setFinished([this, stopped = std::move(stopped)] {
        QPointer<PopPanel> alive(this);
        if (stopped)
            stopped();
        if (alive)
            remove();
    });
    m_bounce.start();
}

void PopPanel::conceal()
{
    m_concealed = true;
    scaleEffect()->setScale(0.0);
}

bool PopPanel::isPoppingIn() const
{
    return m_phase == Phase::In;
}

bool PopPanel::isPoppingOut() const
{
    return m_phase == Phase::Out || m_phase == Phase::Removed;
}

double PopPanel::contentScale() const
{
    return m_scaleEffect ? m_scaleEffect->scale() : 1.0;
}

double PopPanel::backdropOpacity() const
{
    if (!m_backdrop)
        return 0.0;
    return m_opacityEffect ? m_opacityEffect->opacity() : 1.0;
}

bool PopPanel::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* panel = m_panel;
    if (panel && watched == panel && event->type() == QEvent::ParentChange) {
        QWidget* host = panel->parentWidget();
        watchHost(host);
        if (host && m_phase != Phase::Removed) {
            panel->raise();
            fillHost();
            emit addedToHost(host);
        }
    } else if (QWidget* host = m_host; host && watched == host && event->type() == QEvent::Resize) {
        fillHost();
        emit hostResized(host);
    }
    return false;
}

void PopPanel::watchHost(QWidget* host)
{
    if (m_host == host)
        return;
    if (m_host)
        m_host->removeEventFilter(this);
    m_host = host;
    if (m_host)
        m_host->installEventFilter(this);
}

void PopPanel::fillHost()
{
    QWidget* host = m_host;
    QWidget* panel = m_panel;
    QWidget* backdrop = m_backdrop;
    QWidget* content = m_content;
    if (!host || !panel || !backdrop)
        return;
    const QRect whole(QPoint(), host->size());
    panel->setGeometry(whole);
    backdrop->setGeometry(whole);
    if (content && content != panel) {
        const QPointF centre(m_contentCentre.x() * whole.width(), m_contentCentre.y() * whole.height());
        const QSizeF half = QSizeF(content->size()) / 2.0;
        content->move((centre - QPointF(half.width(), half.height())).toPoint());
    }
}

void PopPanel::applyScale(const QVariant& value)
{
    if (!value.isValid()) {
        // The pop-in is over: no effect at rest, the content paints as it is.
        if (m_content && !m_concealed)
            m_content->setGraphicsEffect(nullptr);
        return;
    }
    if (ScaleEffect* effect = scaleEffect())
        effect->setScale(m_concealed ? 0.0 : value.toDouble());
}

ScaleEffect* PopPanel::scaleEffect()
{
    if (!m_scaleEffect && m_content) {
        m_scaleEffect = new ScaleEffect();
        m_content->setGraphicsEffect(m_scaleEffect);  // the content owns it
    }
    return m_scaleEffect;
}

void PopPanel::fadeBackdrop(double from, double to)
{
    if (!m_backdrop)
        return;
    if (!m_opacityEffect) {
        m_opacityEffect = new QGraphicsOpacityEffect();
        m_backdrop->setGraphicsEffect(m_opacityEffect);  // the backdrop owns it
    }
    m_fade.setKeyValues({from, to});
    m_fade.start();
}

void PopPanel::remove()
{
    m_phase = Phase::Removed;
    m_fade.stop();
    watchHost(nullptr);
    if (!m_panel)
        return;
    m_panel->hide();
    m_panel->setParent(nullptr);
    m_panel->deleteLater();
}

}  // namespace platform
