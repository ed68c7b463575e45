/*
 * Keeps a widget's alpha in a QGraphicsOpacityEffect, which setting or animating creates on demand
 * and reading does not. The running animation is a child of that effect, so it can be found there
 * and goes with it.
 */
#include "capture/WidgetAlpha.h"

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QWidget>

#include "platform/ui/ClockAnimation.h"

namespace WidgetAlpha {
namespace {

QGraphicsOpacityEffect* effectOf(QWidget* widget)
{
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        effect->setOpacity(1.0);
        // Qt deletes the effect the widget had before, so one of another kind is lost here.
        widget->setGraphicsEffect(effect);
    }
    return effect;
}

}  // namespace

void set(QWidget* widget, double alpha)
{
    if (widget)
        effectOf(widget)->setOpacity(alpha);
}

double of(const QWidget* widget)
{
    const auto* effect = widget ? qobject_cast<const QGraphicsOpacityEffect*>(widget->graphicsEffect()) : nullptr;
    return effect ? effect->opacity() : 1.0;
}

void animate(QWidget* widget, double alpha, double duration, std::function<void()> finished)
{
    // Without a widget, `finished` is not called either.
    if (!widget)
        return;
    QGraphicsOpacityEffect* effect = effectOf(widget);
    // One alpha animation per widget: a new one takes over from where the last one is.
    for (auto* running : effect->findChildren<platform::ClockAnimation*>(QString(), Qt::FindDirectChildrenOnly))
        running->stop();
    // Starts from the present opacity: a fade to 0 interrupted at 0.4 by one to 1 runs from 0.4,
    // without a jump.
    auto* animation = new platform::ClockAnimation(duration, {effect->opacity(), alpha},
                                                   [effect = QPointer<QGraphicsOpacityEffect>(effect)](const QVariant& v) {
                                                       // An invalid value leaves the alpha where it is.
                                                       if (effect && v.isValid())
                                                           effect->setOpacity(v.toDouble());
                                                   },
                                                   effect);
    animation->setFinished([animation, finished = std::move(finished)] {
        animation->deleteLater();
        if (finished)
            finished();
    });
    animation->start();
}

}  // namespace WidgetAlpha
