/*
 * Fetches a picture for a URL and paints it over the whole widget. setImageURL() drops the running
 * fetch and starts another; once its body decodes, setImage() stores the picture and asks for a
 * repaint. The former picture stays on view until a new one decodes, and m_fetch is set just while
 * a fetch runs.
 */
#include "online/MorvikOnlineImageView.h"

#include <QPainter>

#include "platform/core/Log.h"
#include "platform/net/DataFetch.h"
#include "platform/net/UrlConnection.h"

MorvikOnlineImageView::MorvikOnlineImageView(QWidget* parent) : QWidget(parent) {}

MorvikOnlineImageView::~MorvikOnlineImageView()
{
    cancelImageLoad();
}

void MorvikOnlineImageView::setImageURL(const QUrl& url)
{
    cancelImageLoad();
    m_url = url;
    if (url.isEmpty())
        return;
    m_fetch = platform::net::fetchData(url, this, [this, url](const std::optional<QByteArray>& body) {
        m_fetch = nullptr;
        if (!body)
            return;
        const QImage image = QImage::fromData(*body);
        if (image.isNull()) {
            platform::log(QStringLiteral("Not an image: %1").arg(url.toString()));
            return;
        }
        setImage(image);
        emit imageLoaded();
    });
}

void MorvikOnlineImageView::cancelImageLoad()
{
    if (platform::net::UrlConnection* fetch = m_fetch)
        fetch->cancel();
    m_fetch = nullptr;
}

void MorvikOnlineImageView::setImage(const QImage& image)
{
    m_image = image;
    update();
}

void MorvikOnlineImageView::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize scaled = m_image.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
    // A 400 by 300 image in a 100 by 100 view scales to 133 by 100, so the source starts at 33 / 2
    // * 400 / 133 = 48 and is 300 by 300. max() keeps an empty size from dividing by zero.
    const QRect source((scaled.width() - width()) / 2 * m_image.width() / std::max(1, scaled.width()),
                       (scaled.height() - height()) / 2 * m_image.height() / std::max(1, scaled.height()),
                       width() * m_image.width() / std::max(1, scaled.width()),
                       height() * m_image.height() / std::max(1, scaled.height()));
    painter.drawImage(rect(), m_image, source);
}
