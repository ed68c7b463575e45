#pragma once

#include <QImage>
#include <QPointer>
#include <QUrl>
#include <QWidget>

namespace platform::net {
class UrlConnection;
}

// A thumbnail fetched from the gallery server in the background and drawn filling the
// view (cropped to keep its shape). A new address, or none, cancels the running fetch.
// Stands in for the app's shared image loader view until the two meet. Main thread.
class MorvikOnlineImageView : public QWidget {
    Q_OBJECT
public:
    explicit MorvikOnlineImageView(QWidget* parent = nullptr);
    ~MorvikOnlineImageView() override;

    QUrl imageURL() const { return m_url; }
    // Starts fetching `url`; an empty one only stops a running fetch.
    void setImageURL(const QUrl& url);
    void cancelImageLoad();
    bool isLoading() const { return !m_fetch.isNull(); }

    QImage image() const { return m_image; }
    void setImage(const QImage& image);

signals:
    void imageLoaded();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QUrl m_url;
    QImage m_image;
    QPointer<platform::net::UrlConnection> m_fetch;
};
