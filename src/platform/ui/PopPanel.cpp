#include "platform/ui/PopPanel.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPushButton>

#include "platform/ui/ScaleEffect.h"

namespace platform {

namespace {

QList<QPointer<PopPanel>>& modalPanels()
{
    static QList<QPointer<PopPanel>> panels;
    return panels;
}

QAbstractButton* firstShownButton(QWidget* content, const std::function<bool(QAbstractButton*)>& wanted)
{
    if (!content)
        return nullptr;
    for (QAbstractButton* button : content->findChildren<QAbstractButton*>()) {
        if (button->isVisibleTo(content) && button->isEnabled() && wanted(button))
            return button;
    }
    return nullptr;
}
}  // namespace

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

    if (backdrop) {
        panel->setAttribute(Qt::WA_NoMousePropagation);
        modalPanels().append(this);
    }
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
    // The keyboard answers the panel, not the screen under it.
    if (m_backdrop && m_content) {
        if (QAbstractButton* button = defaultButton())
            button->setFocus(Qt::PopupFocusReason);
        else
            m_content->setFocus(Qt::PopupFocusReason);
    }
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
        // Centred on the window, and never larger than it.
        const QSize room = whole.size() - QSize(2 * windowMargin, 2 * windowMargin);
        if (content->width() > room.width() || content->height() > room.height())
            content->resize(content->size().boundedTo(room));
        content->move(whole.center() - content->rect().center());
    }
}


PopPanel* PopPanel::topModalPanel()
{
    QList<QPointer<PopPanel>>& panels = modalPanels();
    panels.removeAll(nullptr);
    for (qsizetype i = panels.size() - 1; i >= 0; --i) {
        PopPanel* panel = panels.at(i);
        const QWidget* shown = panel ? panel->m_panel.data() : nullptr;
        if (shown && !panel->isPoppingOut() && shown->isVisible())
            return panel;
    }
    return nullptr;
}

QWidget* PopPanel::content() const
{
    return m_content;
}

QAbstractButton* PopPanel::defaultButton() const
{
    if (QAbstractButton* chosen = m_defaultButton; chosen && chosen->isVisible() && chosen->isEnabled())
        return chosen;
    if (QAbstractButton* marked = firstShownButton(m_content, [](QAbstractButton* b) {
            auto* push = qobject_cast<QPushButton*>(b);
            return push && push->isDefault();
        }))
        return marked;
    // A lone Cancel (a progress panel) is no answer to Return.
    QAbstractButton* only = onlyButton();
    return only && !only->property("cancel").toBool() ? only : nullptr;
}

QAbstractButton* PopPanel::cancelButton() const
{
    if (QAbstractButton* chosen = m_cancelButton; chosen && chosen->isVisible() && chosen->isEnabled())
        return chosen;
    if (QAbstractButton* marked =
            firstShownButton(m_content, [](QAbstractButton* b) { return b->property("cancel").toBool(); }))
        return marked;
    return onlyButton();
}

void PopPanel::setDefaultButton(QAbstractButton* button)
{
    m_defaultButton = button;
}

void PopPanel::setCancelButton(QAbstractButton* button)
{
    m_cancelButton = button;
}

QAbstractButton* PopPanel::onlyButton() const
{
    QAbstractButton* only = nullptr;
    int count = 0;
    firstShownButton(m_content, [&](QAbstractButton* b) {
        only = b;
        return ++count > 1;
    });
    return count == 1 ? only : nullptr;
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
