#pragma once

#include <functional>

class QWidget;

// A widget's alpha, as a layer's: its drawing (children included) goes through an
// opacity effect, made on first use. Input is not affected. Main thread.
namespace WidgetAlpha {

void set(QWidget* widget, double alpha);
// 1 for a widget never given an alpha.
double of(const QWidget* widget);
// Moves the alpha to `alpha` over `duration` seconds of Clock::current() time, then
// calls `finished` (unless the widget went first, or another animation took over).
void animate(QWidget* widget, double alpha, double duration, std::function<void()> finished = {});

}  // namespace WidgetAlpha
