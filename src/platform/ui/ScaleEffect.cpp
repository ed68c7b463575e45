/*
 * Paints the source widget's picture enlarged or reduced around its centre. A new scale first
 * updates the bounding rectangle and then asks for a repaint, which ends in draw.
 */
#include "platform/ui/ScaleEffect.h"

#include <QPainter>
#include <algorithm>

namespace platform {

ScaleEffect::ScaleEffect(QObject* parent) : QGraphicsEffect(parent) {}

void ScaleEffect::setScale(double scale)
{
    scale = std::max(0.0, scale);
    if (scale == m_scale)
        return;
    m_scale = scale;
    // Above 1 the picture reaches past the widget; the area to repaint grows with it.
    updateBoundingRect();
    update();
}

double ScaleEffect::scale() const
{
    return m_scale;
}

QRectF ScaleEffect::boundingRectFor(const QRectF& rect) const
{
    if (m_scale <= 1.0)
        return rect;
    const QPointF centre = rect.center();
    // For 100 by 40 at the origin and scale 1.5, this gives (-25, -10) with size 150 by 60.
    return QRectF(centre - QPointF(rect.width(), rect.height()) * (m_scale / 2.0), rect.size() * m_scale);
}

void ScaleEffect::draw(QPainter* painter)
{
    if (m_scale <= 0.0)
        return;
    if (m_scale == 1.0) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    const QPointF centre = sourceBoundingRect(Qt::LogicalCoordinates).center();
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // The last translation acts first: the centre goes to the origin, is scaled, and goes back.
    // With centre x 50 and scale 0.5, x 0 lands on 25.
    painter->translate(centre);
    painter->scale(m_scale, m_scale);
    painter->translate(-centre);
    painter->drawPixmap(offset, picture);
    painter->restore();
}

}  // namespace platform
