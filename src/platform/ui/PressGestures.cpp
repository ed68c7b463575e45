/*
 * Filters a view's mouse events and consumes its presses, moves and releases. A press records its
 * place and starts a timer; the timer emits the long press, and a release emits a tap unless the
 * timer got there first. Moving too far cancels both outcomes.
 */
#include "platform/ui/PressGestures.h"

#include <QMouseEvent>
#include <QWidget>

#include "platform/dispatch/Dispatch.h"

namespace platform {

PressGestures::PressGestures(QWidget* view, double longPressDuration)
    : QObject(view), m_view(view), m_longPressDuration(longPressDuration)
{
    view->installEventFilter(this);
}

PressGestures::~PressGestures()
{
    cancelHold();
}

bool PressGestures::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_view)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        cancelHold();
        m_pressedAt = at;
        m_held = false;
        m_hold = dispatch::after(m_longPressDuration, this, [this, at] {
            // The timer has fired, so its id is dropped and cancelHold will not cancel it again.
            m_hold = 0;
            m_held = true;
            emit longPressBegan(at);
        });
        return true;
    }
    case QEvent::MouseMove:
        // Across and down are added: 6 and 5 pixels make 11, past the slop of 10.
        if (m_pressedAt && (static_cast<QMouseEvent*>(event)->position().toPoint() - *m_pressedAt).manhattanLength() > slop) {
            cancelHold();
            m_pressedAt.reset();
        }
        return true;
    case QEvent::MouseButtonRelease: {
        const std::optional<QPoint> pressedAt = std::exchange(m_pressedAt, std::nullopt);
        cancelHold();
        // After a long press m_pressedAt is still set, so m_held has to rule out the tap.
        if (pressedAt && !m_held)
            emit tapped(static_cast<QMouseEvent*>(event)->position().toPoint());
        return true;
    }
    default:
        return false;
    }
}

void PressGestures::cancelHold()
{
    if (m_hold)
        Clock::current().cancel(std::exchange(m_hold, 0));
}

}  // namespace platform
