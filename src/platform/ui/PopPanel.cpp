/*
 * Takes a panel from its arrival in a host through to its removal, and lays it out there. An event
 * filter on the panel notices a new parent and starts the first layout; a second filter, on the
 * host, repeats the layout at every resize. The scale and backdrop animations run side by side,
 * but it is the end of the scale one that moves m_phase on and, on the way out, calls remove().
 * Panels with a backdrop also join a shared list, from which topModalPanel() picks the one in
 * front.
 */
#include "platform/ui/PopPanel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

#include "platform/ui/ScaleEffect.h"

namespace platform {

namespace {

// Panels join at construction and are not taken out when destroyed; their QPointer turns null and
// topModalPanel() drops it.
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
        // isVisibleTo(content) disregards whether the content itself is on screen yet. The
        // predicate runs last, so it sees only shown, enabled buttons; onlyButton() counts on
        // that.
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
    // A change of parent sends ParentChange at once, so a PopPanel has emitted addedToHost and
    // laid out before the next line runs. It also hides the widget, hence the show() below.
    view->setParent(host);
    view->raise();
    view->show();
}

PopPanel::PopPanel(QWidget* panel, QWidget* content, QWidget* backdrop)
    : QObject(panel), m_panel(panel), m_content(content), m_backdrop(backdrop), m_layout(content)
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
    if (backdrop && content && content != panel) {
        // A see-through scroll area: it shows the content whole where the host has
        // room, and lets it scroll where it has not.
        m_frame = new QScrollArea(panel);
        m_frame->setObjectName(QStringLiteral("panelFrame"));
        m_frame->setFrameShape(QFrame::NoFrame);
        m_frame->setFocusPolicy(Qt::NoFocus);
        m_frame->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_frame->setAutoFillBackground(false);
        m_frame->viewport()->setAutoFillBackground(false);
        m_frame->setGeometry(content->geometry());
        // The scroll area would fill the content's rect; its own style paints it.
        const bool fills = content->autoFillBackground();
        // This moves the content into the frame's viewport, so from here on the frame, not the
        // content, holds the position within the panel. That is why the content's geometry was
        // read just before.
        m_frame->setWidget(content);
        content->setAutoFillBackground(fills);
        connect(qApp, &QApplication::focusChanged, this,
                [this](QWidget*, QWidget* focused) { frameFollowsFocus(focused); });
    }
    panel->installEventFilter(this);
    // A parent the panel already has is only watched for resizes. The addedToHost signal and the
    // first layout come with a later change of parent.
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
        // Only a modal panel takes the focus; a toast leaves it where it was.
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
    // Set before anything starts, so a second call returns early and its callback is dropped
    // without being run.
    m_phase = Phase::Out;
    // Fading from the present opacity avoids a jump when the panel leaves during its pop-in: at
    // 0.3 it goes from 0.3 to 0.
    fadeBackdrop(backdropOpacity(), 0.0);
    m_bounce.setKeyValues(popOutScales);
    m_bounce.setHoldAtEnd(true);
    m_bounce.setFinished([this, stopped = std::move(stopped)] {
        // The callback may delete the panel, and this object with it, so remove() runs only if the
        // guard is still set.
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
    // While this flag is set, applyScale() draws at 0 whatever the animation says and keeps the
    // effect on. popIn() clears it.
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
        // Also runs without a host: leaving one takes the filter off it and does nothing more.
        watchHost(host);
        if (host && m_phase != Phase::Removed) {
            panel->raise();
            // The panel gets its full size before the signal, so that listeners can measure
            // against it; the layout waits until after, to include what they change.
            fillHost();
            emit addedToHost(host);
            layOut();
        }
    } else if (panel && watched == panel && event->type() == QEvent::MouseButtonPress) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        // The frame is a direct child of the panel, so both positions are in panel coordinates.
        // Presses that children inside the frame leave unhandled can arrive here too, and the
        // geometry test rules them out.
        if (m_backdrop && frame() && !frame()->geometry().contains(at) && !isPoppingOut())
            emit backdropPressed();
    } else if (QWidget* host = m_host; host && watched == host && event->type() == QEvent::Resize) {
        layOut();
    }
    // The events are only observed; the panel and the host still handle them.
    return false;
}

void PopPanel::layOut()
{
    QWidget* host = m_host;
    if (!host || m_phase == Phase::Removed)
        return;
    if (m_backdrop) {
        fillHost();
        // The margin comes off both sides: a host of 800 by 600 leaves 784 by 584.
        layOutModal(host->size() - QSize(2 * windowMargin, 2 * windowMargin));
    } else {
        layOutAlone(host);
    }
}

void PopPanel::setPlacement(Placement placement)
{
    m_placement = std::move(placement);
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
    if (!host || !panel || !backdrop)
        return;
    // The panel sits at the host's origin and the backdrop at the panel's, so one rectangle fits
    // both.
    const QRect whole(QPoint(), host->size());
    panel->setGeometry(whole);
    backdrop->setGeometry(whole);
}

void PopPanel::layOutModal(const QSize& room)
{
    QWidget* content = m_content;
    QScrollArea* frame = m_frame;
    QWidget* panel = m_panel;
    if (!content || !frame || !panel)
        return;
    // Lays out without a scroll bar first, and again only if that is too tall. With room for 300
    // by 200, a drawn width of 320 and a bar 15 wide, the first pass uses 300; if it needs more
    // than 200 in height, the second uses 285, and the frame with its bar is 300 wide again.
    int width = std::max(0, std::min(m_layout.drawnSize().width(), room.width()));
    int height = m_layout.layOut(width);
    int scrollBar = 0;
    if (height > room.height()) {
        // Too tall even so: the content scrolls, its bar beside it.
        scrollBar = frame->verticalScrollBar()->sizeHint().width();
        width = std::max(0, std::min(m_layout.drawnSize().width(), room.width() - scrollBar));
        height = m_layout.layOut(width);
    }
    // The content keeps its full height; only the frame is cut to the room, and the difference is
    // what scrolls.
    content->resize(width, height);
    const QSize shown(width + scrollBar, std::min(height, std::max(0, room.height())));
    frame->setVerticalScrollBarPolicy(scrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    frame->setGeometry(QRect(QPoint(), shown).translated(panel->rect().center() - QRect(QPoint(), shown).center()));
    // A resize can push the focused control out of sight, so it is scrolled back into view.
    frameFollowsFocus(QApplication::focusWidget());
}

void PopPanel::layOutAlone(QWidget* host)
{
    QWidget* panel = m_panel;
    if (!panel || panel != m_content)
        return;
    const int room = std::max(0, host->width() - 2 * windowMargin);
    // Drawn 200 wide with a text wanting 50 more, a toast in a host 240 wide gets min(250, 224) =
    // 224, and layOut() wraps the text.
    const int width = std::min(m_layout.drawnSize().width() + m_layout.widthWanted(), room);
    panel->resize(width, m_layout.layOut(width));
    const QSize hostSize = host->size();
    // The placement is asked only after the resize, as it depends on the final size.
    panel->move(m_placement ? m_placement(hostSize, panel->size())
                            : QPoint((hostSize.width() - panel->width()) / 2, (hostSize.height() - panel->height()) / 2));
}

void PopPanel::frameFollowsFocus(QWidget* focused)
{
    QScrollArea* frame = m_frame;
    QWidget* content = m_content;
    // focusChanged reports the whole application, so focus outside this content must not scroll
    // it.
    if (frame && content && focused && content->isAncestorOf(focused))
        frame->ensureWidgetVisible(focused, 0, windowMargin);
}

PopPanel* PopPanel::topModalPanel()
{
    QList<QPointer<PopPanel>>& panels = modalPanels();
    panels.removeAll(nullptr);
    // Searches from the newest panel back. One on its way out is skipped, so the keyboard passes
    // to the panel beneath as soon as the pop-out starts.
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

QWidget* PopPanel::frame() const
{
    return m_frame ? static_cast<QWidget*>(m_frame.data()) : m_content.data();
}

QAbstractButton* PopPanel::defaultButton() const
{
    // A button set by the owner counts only while it is visible and enabled; otherwise the search
    // goes on to the marked and lone buttons.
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
    // A lone button answers Escape with or without the property, so a panel with just an OK button
    // closes on either key if that button closes it.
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
    // The predicate serves as a counter: it refuses the first button so that the search goes on,
    // and accepts the second to end it early. The returned button is not needed.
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
        if (QWidget* scaled = frame(); scaled && !m_concealed)
            scaled->setGraphicsEffect(nullptr);
        return;
    }
    if (ScaleEffect* effect = scaleEffect())
        effect->setScale(m_concealed ? 0.0 : value.toDouble());
}

ScaleEffect* PopPanel::scaleEffect()
{
    QWidget* scaled = frame();
    if (!m_scaleEffect && scaled) {
        m_scaleEffect = new ScaleEffect();
        scaled->setGraphicsEffect(m_scaleEffect);  // the frame owns it
    }
    return m_scaleEffect;
}

void PopPanel::fadeBackdrop(double from, double to)
{
    if (!m_backdrop)
        return;
    // Unlike the scale effect, this one stays on after the fade and is used again for the way out.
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
    // Stops watching first, so the host can no longer trigger a layout of a panel that is leaving.
    watchHost(nullptr);
    if (!m_panel)
        return;
    m_panel->hide();
    m_panel->setParent(nullptr);
    // Deletion must wait for the event loop: this runs inside the callback of m_bounce, which is
    // destroyed together with the panel.
    m_panel->deleteLater();
}

}  // namespace platform
