/*
 * Paints a picture centred over a dark fill, which stays bare while there is none.
 */
#include "project/MorvikStripThumbView.h"

#include <QPainter>

void MorvikStripThumbView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(11, 15, 19));
    const QImage picture = contents();
    if (picture.isNull() || width() <= 0 || height() <= 0)
        return;
    const QSize filled = picture.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
    // A 160 by 90 picture in a 40 by 48 view scales to 85 by 48 and starts at x -22, so both sides
    // are cut.
    const QRect target(QPoint((width() - filled.width()) / 2, (height() - filled.height()) / 2), filled);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture);
    // A thin gap between neighbours.
    painter.fillRect(QRect(width() - 1, 0, 1, height()), QColor(11, 15, 19));
}
