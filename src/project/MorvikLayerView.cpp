/*
 * Stores one image and paints it scaled and centred on each repaint, counting and announcing each
 * replacement.
 */
#include "project/MorvikLayerView.h"

#include <QPainter>
#include <QStyleOption>

MorvikLayerView::MorvikLayerView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
}

void MorvikLayerView::setContents(const QImage& contents)
{
    m_contents = contents;
    ++m_generation;
    update();
    emit contentsChanged();
}

void MorvikLayerView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    if (m_contents.isNull() || width() <= 0 || height() <= 0)
        return;
    // A 400 by 300 image in a 200 by 200 view is fitted to 200 by 150 and drawn 25 pixels down.
    const QSize fitted = m_contents.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_contents);
}
