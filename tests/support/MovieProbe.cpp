/*
 * Reads movie files back with the FFmpeg libraries. probeMovie() only demuxes: it takes the
 * track's properties from the stream header and the frame times from the packets, without decoding
 * a picture. decodeFrame() runs the decoder up to the wanted frame and converts that one to RGB.
 * Both open the file anew on each call through Input, which closes it on every return path.
 */
#include "support/MovieProbe.h"

#include <QFile>
#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace testing_support {
namespace {

// Opens a file and picks its best video stream. If any step fails, `stream` stays negative and
// ok() is false, so callers must test ok() before touching `format`.
struct Input {
    AVFormatContext* format = nullptr;
    int stream = -1;
    explicit Input(const QString& path)
    {
        const QByteArray name = QFile::encodeName(path);
        if (avformat_open_input(&format, name.constData(), nullptr, nullptr) < 0)
            return;
        if (avformat_find_stream_info(format, nullptr) < 0)
            return;
        stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    }
    // Closing accepts a null context, which is what a failed open leaves.
    ~Input() { avformat_close_input(&format); }
    bool ok() const { return format && stream >= 0; }
};

// Compares the first place where each name occurs in the raw bytes; a file that cannot be read or
// lacks either name gives false.
bool moovBeforeMdat(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    const qsizetype moov = bytes.indexOf("moov");
    const qsizetype mdat = bytes.indexOf("mdat");
    return moov >= 0 && mdat >= 0 && moov < mdat;
}

}  // namespace

MovieInfo probeMovie(const QString& path)
{
    MovieInfo info;
    Input input(path);
    if (!input.ok())
        return info;
    info.opened = true;
    info.container = QString::fromLatin1(input.format->iformat->name);
    if (const AVDictionaryEntry* brand = av_dict_get(input.format->metadata, "major_brand", nullptr, 0))
        info.majorBrand = QString::fromLatin1(brand->value);
    const AVStream* stream = input.format->streams[input.stream];
    info.codec = QString::fromLatin1(avcodec_get_name(stream->codecpar->codec_id));
    info.width = stream->codecpar->width;
    info.height = stream->codecpar->height;
    info.timescale = stream->time_base.den;
    info.colourSpace = QString::fromLatin1(av_color_space_name(stream->codecpar->color_space));
    info.colourPrimaries = QString::fromLatin1(av_color_primaries_name(stream->codecpar->color_primaries));
    info.colourTransfer = QString::fromLatin1(av_color_transfer_name(stream->codecpar->color_trc));
    info.colourRange = QString::fromLatin1(av_color_range_name(stream->codecpar->color_range));
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(input.format, packet) >= 0) {
        // A packet's time counts in time base units: pts 1500 at 1/15000 becomes 0.1 seconds.
        if (packet->stream_index == input.stream)
            info.frameSeconds.append(double(packet->pts) * av_q2d(stream->time_base));
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    // Packets come in decoding order, which differs from display order when frames refer to later
    // ones: times read as 0, 3, 1, 2 become 0, 1, 2, 3.
    std::sort(info.frameSeconds.begin(), info.frameSeconds.end());
    info.indexBeforeData = moovBeforeMdat(path);
    return info;
}

QImage decodeFrame(const QString& path, int index)
{
    Input input(path);
    if (!input.ok())
        return {};
    const AVStream* stream = input.format->streams[input.stream];
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    AVCodecContext* codec = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(codec, stream->codecpar);
    QImage result;
    if (avcodec_open2(codec, decoder, nullptr) == 0) {
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        int decoded = 0;
        // Empties the decoder of the frames it has ready, since one packet may yield none or
        // several. It stops as soon as the result is set.
        auto take = [&] {
            while (result.isNull() && avcodec_receive_frame(codec, frame) == 0) {
                // The count goes up for each frame whether it matches or not, and lives outside
                // the lambda so that it runs on across packets: index 2 is the third frame
                // received. An index past the end never matches and leaves the image null.
                if (decoded++ == index) {
                    // swscale may write whole aligned blocks past a row's end: convert into
                    // its own padded buffer, then copy the rows out.
                    uint8_t* planes[4] = {};
                    int strides[4] = {};
                    if (av_image_alloc(planes, strides, frame->width, frame->height, AV_PIX_FMT_RGB24, 64) < 0)
                        break;
                    SwsContext* sws = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format),
                                                     frame->width, frame->height, AV_PIX_FMT_RGB24, SWS_BILINEAR,
                                                     nullptr, nullptr, nullptr);
                    const int matrix = frame->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT;
                    const int fullRange = frame->color_range == AVCOL_RANGE_JPEG ? 1 : 0;
                    // swscale takes contrast and saturation as 16.16 fixed point, so 1 << 16 is
                    // 1.0 and leaves both unchanged.
                    constexpr int kUnitScale = 1 << 16;
                    // Must come before sws_scale(). The source range follows the frame's tag,
                    // while the RGB side is always full range.
                    sws_setColorspaceDetails(sws, sws_getCoefficients(matrix), fullRange,
                                             sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, kUnitScale, kUnitScale);
                    sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides);
                    sws_freeContext(sws);
                    result = QImage(frame->width, frame->height, QImage::Format_RGB888);
                    // Row by row, because the two buffers pad differently: a row 5 pixels wide has
                    // 15 bytes of colour, but takes 16 in the QImage and a multiple of 64 in the
                    // swscale buffer.
                    for (int y = 0; y < frame->height; ++y)
                        std::memcpy(result.scanLine(y), planes[0] + qsizetype(y) * strides[0], size_t(frame->width) * 3);
                    av_freep(&planes[0]);
                }
            }
        };
        while (result.isNull() && av_read_frame(input.format, packet) >= 0) {
            if (packet->stream_index == input.stream && avcodec_send_packet(codec, packet) == 0)
                take();
            av_packet_unref(packet);
        }
        // A null packet tells the decoder that the input has ended, so it gives out the frames it
        // held back for reordering. Without it the last frames of a movie could not be reached.
        avcodec_send_packet(codec, nullptr);
        take();
        av_frame_free(&frame);
        av_packet_free(&packet);
    }
    avcodec_free_context(&codec);
    return result;
}

}  // namespace testing_support
