#pragma once

#include <QImage>
#include <QUrl>
#include <QWidget>

namespace platform::net {

// An image view that loads its picture from an address in the background, decoded at
// the view's size, and draws it filling the view (cropped to keep its shape). Giving
// it another address, or none, cancels the pending load. Main thread only.
class AsyncImageView : public QWidget {
    Q_OBJECT
public:
    explicit AsyncImageView(QWidget* parent = nullptr);
    ~AsyncImageView() override;

    QUrl imageURL() const { return m_url; }
    // Starts loading `url` (an empty one clears the address and keeps the image).
    void setImageURL(const QUrl& url);
    void cancelImageLoad();
    bool isLoading() const { return m_load != 0; }

    QImage image() const { return m_image; }
    void setImage(const QImage& image);

    // The longer side, in device pixels, images are decoded to for this view.
    int decodeSide() const;

signals:
    void imageLoaded();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QUrl m_url;
    QImage m_image;
    quint64 m_load = 0;        // pending at the loader
    quint64 m_generation = 0;  // answers of older loads are dropped
};

}  // namespace platform::net
