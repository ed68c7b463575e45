/*
 * Compresses a picture straight from its own memory with a TurboJPEG handle that lives as long as
 * the object, so repeated calls pay no setup; check isValid() before encoding.
 */
#include "StillEncoding.h"

#include <turbojpeg.h>

#include "platform/camera/StillImageOutput.h"

TurboStillEncoder::TurboStillEncoder() : m_handle(tjInitCompress()) {}

TurboStillEncoder::~TurboStillEncoder()
{
    if (m_handle)
        tjDestroy(m_handle);
}

bool TurboStillEncoder::encode(const QImage& picture) const
{
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "Format_RGB32 is B, G, R, X in memory here");
    // Null with size 0 makes TurboJPEG allocate the buffer, which tjFree must release.
    unsigned char* output = nullptr;
    unsigned long size = 0;
    const int failed = tjCompress2(m_handle, picture.constBits(), picture.width(), int(picture.bytesPerLine()),
                                   picture.height(), TJPF_BGRX, &output, &size, TJSAMP_420,
                                   platform::camera::StillImageOutput::jpegQuality, TJFLAG_FASTDCT);
    tjFree(output);
    return failed == 0 && size > 0;
}
