/*
 * Loads an image through the shared loader and paints it so that it covers the widget. setImageURL
 * drops the pending load, takes a new generation number and asks for a decode at the view's
 * present size. The answer is used if that number is still current, and paintEvent then scales and
 * crops the image.
 */
#include "platform/net/AsyncImageView.h"

#include <QPainter>

#include "platform/net/ImageLoader.h"

namespace platform::net {

AsyncImageView::AsyncImageView(QWidget* parent) : QWidget(parent) {}

AsyncImageView::~AsyncImageView()
{
    cancelImageLoad();
}

int AsyncImageView::decodeSide() const
{
    // A 200 by 100 view at a pixel ratio of 2 gives 400. The size is read when a load starts, so a
    // later resize does not load again.
    return qRound(qMax(width(), height()) * devicePixelRatioF());
}

void AsyncImageView::setImageURL(const QUrl& url)
{
    cancelImageLoad();
    m_url = url;
    if (url.isEmpty())
        return;
    const quint64 generation = ++m_generation;
    m_load = ImageLoader::shared().load(url, decodeSide(), this, [this, generation](const QImage& image) {
        if (generation != m_generation)
            return;
        m_load = 0;
        // A null answer keeps the earlier picture, yet imageLoaded is still emitted.
        if (!image.isNull())
            setImage(image);
        emit imageLoaded();
    });
}

void AsyncImageView::cancelImageLoad()
{
    if (m_load != 0)
        ImageLoader::shared().cancel(m_load);
    m_load = 0;
    // Moving the number on makes an answer already on its way fail the generation check.
    ++m_generation;
}

void AsyncImageView::setImage(const QImage& image)
{
    m_image = image;
    update();
}

void AsyncImageView::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize filled = m_image.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
    // A 400 by 200 image in a 100 by 100 view scales to 200 by 100 and starts at x = -50, cutting
    // 50 off both sides.
    const QRect target(QPoint((width() - filled.width()) / 2, (height() - filled.height()) / 2), filled);
    painter.setClipRect(rect());
    painter.drawImage(target, m_image);
}

}  // namespace platform::net
