/*
 * Splits the entropy-coded data of a single-scan JPEG at its restart markers, so that ranges of
 * MCU rows can be decoded separately. find checks that the file suits this, works out how segments
 * line up with MCU rows, and records the offset of each marker; it gives up at the first
 * irregularity. band then uses those offsets to copy the header and a range of segments out of the
 * caller's bytes, and patches the height and marker numbers in its own copy.
 */
#include "platform/image/RestartSegments.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace platform::image {

namespace {

constexpr uint8_t kMarkerPrefix = 0xff;
constexpr uint8_t kFirstRestart = 0xd0;
constexpr uint8_t kLastRestart = 0xd7;
constexpr uint8_t kEndOfImage = 0xd9;
constexpr uint8_t kStartOfScan = 0xda;

const uint8_t* bytesOf(const QByteArray& bytes)
{
    return reinterpret_cast<const uint8_t*>(bytes.constData());
}

// Offset of the frame header's height field, found by walking the marker segments
// from the start of the file to the first scan.
std::optional<size_t> heightFieldOffset(const QByteArray& bytes, size_t headerLength)
{
    const uint8_t* data = bytesOf(bytes);
    size_t at = 2;  // after the start-of-image marker
    while (at + 4 <= headerLength) {
        if (data[at] != kMarkerPrefix)
            return std::nullopt;
        const uint8_t marker = data[at + 1];
        if (marker == kMarkerPrefix) {
            ++at;  // fill byte
            continue;
        }
        if (marker == kStartOfScan)
            return std::nullopt;
        // The length is big-endian and counts its own two bytes but not the marker's, so the next
        // segment starts at 2 + length.
        const size_t length = size_t(data[at + 2]) << 8 | data[at + 3];
        // 0xc4, 0xc8 and 0xcc lie in the frame header range but do not start a frame.
        const bool frameHeader = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frameHeader && at + 7 <= headerLength)
            return at + 5;  // marker, length, precision, then the height
        at += 2 + length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<RestartSegments> RestartSegments::find(const QByteArray& bytes, const jpeg_decompress_struct& info,
                                                     size_t headerLength)
{
    if (info.progressive_mode || info.restart_interval == 0 || info.comps_in_scan != info.num_components)
        return std::nullopt;
    const std::optional<size_t> heightField = heightFieldOffset(bytes, headerLength);
    if (!heightField)
        return std::nullopt;

    const bool interleaved = info.num_components > 1;
    // A scan with one component is not interleaved: its MCU is a single 8 x 8 block whatever the
    // sampling factors say. With 4:2:0 colour an MCU covers 16 x 16 pixels, so 1920 x 1080 makes
    // 120 MCUs per row and 68 rows.
    const int mcuWidth = interleaved ? DCTSIZE * info.max_h_samp_factor : DCTSIZE;
    const int mcuHeight = interleaved ? DCTSIZE * info.max_v_samp_factor : DCTSIZE;
    const int mcusPerRow = (int(info.image_width) + mcuWidth - 1) / mcuWidth;
    const int mcuRows = (int(info.image_height) + mcuHeight - 1) / mcuHeight;
    const int interval = int(info.restart_interval);
    const qint64 segments = (qint64(mcusPerRow) * mcuRows + interval - 1) / interval;

    RestartSegments layout;
    layout.m_bytes = &bytes;
    layout.m_headerLength = headerLength;
    layout.m_heightField = *heightField;
    layout.m_imageHeight = int(info.image_height);
    layout.m_mcuRows = mcuRows;
    layout.m_mcuHeight = mcuHeight;
    // Segment and row boundaries meet every lcm(interval, mcusPerRow) MCUs.
    layout.m_rowStep = interval / std::gcd(interval, mcusPerRow);
    // For 120 MCUs per row and an interval of 80, the gcd is 40: boundaries meet every 2 rows,
    // which hold 3 segments.
    layout.m_segmentsPerStep = int(qint64(layout.m_rowStep) * mcusPerRow / interval);
    layout.m_markers.reserve(size_t(segments));

    const uint8_t* data = bytesOf(bytes);
    const size_t size = size_t(bytes.size());
    size_t at = headerLength;
    while (true) {
        const void* found = at < size ? std::memchr(data + at, kMarkerPrefix, size - at) : nullptr;
        if (!found)
            return std::nullopt;  // no end of image: truncated
        at = size_t(static_cast<const uint8_t*>(found) - data);
        if (at + 1 >= size)
            return std::nullopt;
        const uint8_t code = data[at + 1];
        if (code == 0x00) {
            at += 2;  // a stuffed 0xff data byte
        } else if (code == kMarkerPrefix) {
            // Steps over one byte only, as the second 0xff may itself be the prefix of a marker.
            at += 1;
        } else if (code >= kFirstRestart && code <= kLastRestart) {
            // Restart markers count 0 to 7 and start over, so a lost or repeated one shows up as a
            // number out of turn.
            if (code != kFirstRestart + layout.m_markers.size() % 8)
                return std::nullopt;
            layout.m_markers.push_back(at);
            at += 2;
        } else if (code == kEndOfImage) {
            layout.m_dataEnd = at;
            break;
        } else {
            return std::nullopt;  // another scan or table: not a single-scan file
        }
    }
    // Catches what the numbering cannot: eight markers lost in a row, or the last ones missing.
    // The final segment ends at the end-of-image marker, hence one marker fewer than segments.
    if (qint64(layout.m_markers.size()) != segments - 1)
        return std::nullopt;
    return layout;
}

QByteArray RestartSegments::band(int firstRow, int endRow) const
{
    const size_t segments = m_markers.size() + 1;
    const size_t firstSegment = size_t(firstRow / m_rowStep) * size_t(m_segmentsPerStep);
    // The last row need not be a multiple of the row step. With 67 rows and 3 segments per 2 rows,
    // the division would give 99 and drop the last two of 101 segments.
    const size_t endSegment =
        endRow >= m_mcuRows ? segments : size_t(endRow / m_rowStep) * size_t(m_segmentsPerStep);
    // Marker i stands after segment i, so the data begins behind the marker of the segment before.
    // The marker closing the range is left out, as an end-of-image marker takes its place.
    const size_t from = firstSegment == 0 ? m_headerLength : m_markers[firstSegment - 1] + 2;
    const size_t to = endSegment == segments ? m_dataEnd : m_markers[endSegment - 1];

    QByteArray out;
    out.reserve(qsizetype(m_headerLength + (to - from) + 2));
    out.append(m_bytes->constData(), qsizetype(m_headerLength));
    out.append(m_bytes->constData() + from, qsizetype(to - from));
    out.append(char(kMarkerPrefix)).append(char(kEndOfImage));

    uint8_t* data = reinterpret_cast<uint8_t*>(out.data());
    // The last band may end in a partial MCU row: rows 60 to 68 of 16 pixels in an image 1080 high
    // give 1080 - 960 = 120.
    const int height = std::min(m_imageHeight, endRow * m_mcuHeight) - firstRow * m_mcuHeight;
    data[m_heightField] = uint8_t(height >> 8);
    data[m_heightField + 1] = uint8_t(height);
    // Only markers inside the band are renumbered, since a decoder expects the first to be 0. For
    // segments 10 to 19, markers 10 to 18 become 0 to 7 and then 0.
    for (size_t i = firstSegment; i + 1 < endSegment; ++i)
        data[m_headerLength + (m_markers[i] - from) + 1] = uint8_t(kFirstRestart + (i - firstSegment) % 8);
    return out;
}

}  // namespace platform::image
