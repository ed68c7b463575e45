#pragma once

#include <QByteArray>
#include <cstddef>
#include <optional>
#include <vector>

#include <jpeglib.h>

namespace platform::image {

// A single-scan JPEG with restart markers can be cut, wherever a restart interval
// ends with a row of MCUs, into bands that decode independently: after a restart
// marker the entropy coder starts afresh. This finds the markers and builds each
// band as a small JPEG of its own, so the bands of one image decode on all cores.
class RestartSegments {
public:
    // The layout of `bytes` (which must outlive it), read with `info` after
    // jpeg_read_header; the first scan's data starts at headerLength. None when the
    // file has no usable markers: progressive or multi-scan, no restart interval, or
    // markers missing or out of order (a damaged or truncated file).
    static std::optional<RestartSegments> find(const QByteArray& bytes, const jpeg_decompress_struct& info,
                                               size_t headerLength);

    int mcuRows() const { return m_mcuRows; }
    int mcuHeight() const { return m_mcuHeight; }
    // Bands may start only at multiples of this many MCU rows.
    int rowStep() const { return m_rowStep; }

    // A JPEG holding MCU rows [firstRow, endRow) (multiples of rowStep, or endRow the
    // last row): the header with the height cut down, those rows' segments with their
    // markers numbered from 0 again, and an end marker.
    QByteArray band(int firstRow, int endRow) const;

private:
    RestartSegments() = default;

    const QByteArray* m_bytes = nullptr;
    size_t m_headerLength = 0;
    size_t m_heightField = 0;  // offset of the frame header's 16-bit height
    int m_imageHeight = 0;
    int m_mcuRows = 0;
    int m_mcuHeight = 0;
    int m_rowStep = 0;
    int m_segmentsPerStep = 0;
    std::vector<size_t> m_markers;  // offset of each restart marker, in order
    size_t m_dataEnd = 0;           // offset of the end-of-image marker
};

}  // namespace platform::image
