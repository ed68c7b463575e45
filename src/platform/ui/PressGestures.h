#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <optional>

#include "platform/dispatch/Clock.h"

class QWidget;

namespace platform {

// Taps and long presses on one view, from its mouse events (touches arrive as mouse
// events): a press held still for `longPressDuration` seconds begins a long press; a
// press released sooner, still near where it began, is a tap. A press that wanders
// off is neither. Timed by Clock::current(). Positions are in the view.
class PressGestures : public QObject {
    Q_OBJECT
public:
    static constexpr int slop = 10;  // pixels a finger may move and still tap or hold

    PressGestures(QWidget* view, double longPressDuration);
    ~PressGestures() override;

signals:
    void tapped(QPoint position);
    void longPressBegan(QPoint position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cancelHold();

    QPointer<QWidget> m_view;
    double m_longPressDuration;
    std::optional<QPoint> m_pressedAt;  // while a press may still tap or hold
    bool m_held = false;
    TimerId m_hold = 0;
};

}  // namespace platform
