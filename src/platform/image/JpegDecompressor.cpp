/*
 * Wraps the libjpeg calls so that fatal errors in a decoding step come back as false. The steps
 * follow libjpeg's order: readHeader, setScale, start, then readRows and skipRows moving down the
 * image. onError formats the message into m_errors and jumps to the point set by the running step;
 * onMessage stores the first warning there, where damaged() and problem() find it.
 */
#include "platform/image/JpegDecompressor.h"

namespace platform::image {

// Every function below that calls into libjpeg sets its own jump target first and
// keeps only plain values in its frame, as longjmp requires.

void JpegDecompressor::onError(j_common_ptr info)
{
    // base is the first member of ErrorManager, so libjpeg's pointer to it is also a pointer to
    // the whole.
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

void JpegDecompressor::onMessage(j_common_ptr info, int level)
{
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    if (level >= 0 || errors->warned)
        return;  // trace output, or a warning after the first
    errors->warned = true;
    (*info->err->format_message)(info, errors->message);
}

JpegDecompressor::JpegDecompressor()
{
    // jpeg_std_error fills in the default handlers, so ours must be set after it.
    m_info.err = jpeg_std_error(&m_errors.base);
    m_errors.base.error_exit = &JpegDecompressor::onError;
    m_errors.base.emit_message = &JpegDecompressor::onMessage;
    jpeg_create_decompress(&m_info);
}

JpegDecompressor::~JpegDecompressor()
{
    jpeg_destroy_decompress(&m_info);
}

bool JpegDecompressor::readHeader(const uint8_t* data, size_t size)
{
    if (setjmp(m_errors.jump))
        return false;
    m_data = data;
    jpeg_mem_src(&m_info, data, static_cast<unsigned long>(size));
    // Has to come before jpeg_read_header, or APP1 would not be kept; 0xffff is high enough to
    // save a segment whole.
    jpeg_save_markers(&m_info, JPEG_APP0 + 1, 0xffff);
    jpeg_read_header(&m_info, TRUE);
    return true;
}

QByteArray JpegDecompressor::app1() const
{
    for (jpeg_saved_marker_ptr marker = m_info.marker_list; marker; marker = marker->next) {
        if (marker->marker == JPEG_APP0 + 1)
            return QByteArray(reinterpret_cast<const char*>(marker->data), qsizetype(marker->data_length));
    }
    return {};
}

bool JpegDecompressor::setScale(int eighths)
{
    if (setjmp(m_errors.jump))
        return false;
    m_info.out_color_space = JCS_EXT_RGBA;
    m_info.dct_method = JDCT_ISLOW;
    // This step only computes sizes and decodes nothing, so a caller can try several scales before
    // start().
    m_info.scale_num = static_cast<unsigned int>(eighths);
    m_info.scale_denom = 8;
    jpeg_calc_output_dimensions(&m_info);
    return true;
}

size_t JpegDecompressor::headerLength() const
{
    // The memory source reads straight from the caller's buffer, so the distance from its start is
    // the number of bytes used.
    return size_t(m_info.src->next_input_byte - m_data);
}

bool JpegDecompressor::start()
{
    if (setjmp(m_errors.jump))
        return false;
    jpeg_start_decompress(&m_info);
    return true;
}

bool JpegDecompressor::readRows(uint8_t* const* rows, int count)
{
    if (setjmp(m_errors.jump))
        return false;
    const JDIMENSION first = m_info.output_scanline;
    if (count < 0 || first + JDIMENSION(count) > m_info.output_height)
        return false;  // libjpeg would hand out no more rows and the loop would never end
    // One call may return fewer rows than asked: with count 4, if the first yields 1, the next
    // gets rows + 1 and 3.
    while (m_info.output_scanline < first + JDIMENSION(count)) {
        const JDIMENSION done = m_info.output_scanline - first;
        jpeg_read_scanlines(&m_info, const_cast<JSAMPARRAY>(rows + done), JDIMENSION(count) - done);
    }
    return true;
}

bool JpegDecompressor::skipRows(int count)
{
    if (setjmp(m_errors.jump))
        return false;
    jpeg_skip_scanlines(&m_info, JDIMENSION(count));
    return true;
}

}  // namespace platform::image
