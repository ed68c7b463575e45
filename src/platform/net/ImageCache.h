#pragma once

#include <QCache>
#include <QImage>
#include <QString>

namespace platform::net {

// The image loader's in-memory cache of decoded images, shared by every image view.
// It can be switched off (nothing is kept from then on) and emptied, on a memory
// warning for example. Main thread only.
class ImageCache {
public:
    static constexpr qint64 defaultCapacityKiB = 64 * 1024;

    static ImageCache& shared();

    bool isEnabled() const { return m_enabled; }
    // Switching it off also empties it.
    void setEnabled(bool enabled);
    void clear();

    // A null image when nothing is kept under the key.
    QImage image(const QString& key) const;
    void insert(const QString& key, const QImage& image);
    qsizetype count() const { return m_images.count(); }

private:
    QCache<QString, QImage> m_images{defaultCapacityKiB};
    bool m_enabled = true;
};

}  // namespace platform::net
