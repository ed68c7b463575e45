#pragma once

#include <QImage>
#include <memory>

// TurboJPEG with the settings the camera layer used before its stills carried restart
// markers (4:2:0, the still quality, fast DCT): the peer of the still encoder.
class TurboStillEncoder {
public:
    TurboStillEncoder();
    ~TurboStillEncoder();
    TurboStillEncoder(const TurboStillEncoder&) = delete;
    TurboStillEncoder& operator=(const TurboStillEncoder&) = delete;
    bool isValid() const { return m_handle != nullptr; }
    // Encodes a Format_RGB32 picture and drops the bytes; false on failure.
    bool encode(const QImage& picture) const;

private:
    void* m_handle;
};
