/*
 * Encodes a sequence of images as H.264 into an MP4 or QuickTime file. The caller's thread checks
 * frame times and queues images, while one encoding thread converts, encodes and muxes them.
 * startWriting() opens the file, but the encoder, header and thread wait for the first frame,
 * whose timescale sets the time base. finishWriting() drains the queue, joins the thread and
 * completes the file. A failure on either thread sets the status to Failed, which stops appends
 * and makes the encoding thread discard queued frames.
 */
#include "platform/media/MovieWriter.h"

#include "platform/core/Log.h"
#include "platform/dispatch/Threads.h"
#include "platform/media/FfmpegSupport.h"
#include "platform/media/PixelBuffer.h"

#include <QFile>
#include <QPainter>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/imgutils.h>
#include <libavutil/mathematics.h>
#include <libswscale/swscale.h>
}

namespace platform {
namespace {

QString ffmpegErrorText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof(text));
    return QString::fromUtf8(text);
}

// 4:2:0 video stores one colour sample per 2x2 pixels, so both sides must be even. 641 becomes
// 640; 1 becomes 0, which startWriting() rejects.
int evenDown(int value)
{
    return value & ~1;
}

// The FFmpeg layout of an image whose bytes the encoder can take as they are: 32-bit
// pixels that are premultiplied or opaque, so that they show as drawn over black.
std::optional<AVPixelFormat> directPixelFormat(QImage::Format format)
{
    switch (format) {
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGB32:
        return AV_PIX_FMT_RGB32;  // native-endian ARGB words, as QImage keeps them
    case QImage::Format_RGBA8888_Premultiplied:
    case QImage::Format_RGBX8888:
        return AV_PIX_FMT_RGBA;  // R, G, B, A bytes
    // Straight alpha, for example, ends up here: its colours are not yet multiplied by alpha, so
    // encodeFrame() has to paint such an image over black first.
    default:
        return std::nullopt;
    }
}

// FFmpeg's codes for system errors are the negated errno; its own codes are tags far
// below that range.
int systemErrno(int ffmpegError)
{
    constexpr int kLargestErrno = 4095;
    // AVERROR(ENOSPC) is -28 where ENOSPC is 28, and gives 28. AVERROR_EOF lies far below -4095
    // and gives 0.
    return ffmpegError < 0 && ffmpegError >= -kLargestErrno ? -ffmpegError : 0;
}

// The file's own write error, which buffered writes only keep in the context.
int pendingWriteError(const AVFormatContext* format)
{
    return format && format->pb && format->pb->error < 0 ? format->pb->error : 0;
}

// Frames that may wait while one is being encoded: enough to keep the encoder busy
// while the caller prepares the next one, few enough to keep memory bounded.
constexpr size_t kWaitingFrames = 1;

}  // namespace

// Owns the FFmpeg objects of one movie. Members stay null until created and the free functions
// accept null, so it can be dropped at whatever step setup stopped.
struct MovieWriter::Encoder {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    SwsContext* wordScaler = nullptr;  // from native-endian ARGB words (QImage's 32-bit ARGB)
    SwsContext* byteScaler = nullptr;  // from R, G, B, A bytes (QImage's RGBA8888)
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    bool headerWritten = false;
    QImage canvas;  // a frame of the wrong size is placed on this first

    ~Encoder()
    {
        av_packet_free(&packet);
        av_frame_free(&frame);
        sws_freeContext(wordScaler);
        sws_freeContext(byteScaler);
        avcodec_free_context(&codec);
        if (format) {
            // Freeing the format context does not close its file. After a successful
            // finishWriting() pb is already null and this is skipped.
            if (format->pb)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }
};

// Frames handed over by appendPixelBuffer, taken one at a time by the encoding thread.
struct MovieWriter::FrameQueue {
    struct Frame {
        QImage image;
        qint64 pts;
    };

    std::mutex mutex;
    // Signals both directions, room for the appender and work or closing for the encoder, and each
    // waiter tests its own condition. That is why it is notified with notify_all.
    std::condition_variable changed;
    std::deque<Frame> waiting;
    bool closed = false;  // no more frames will come
    // Must be joined before the queue is destroyed, since destroying a joinable std::thread
    // terminates the program.
    std::thread thread;
};

MovieWriter::MovieWriter(QString path, FileType type) : m_path(std::move(path)), m_type(type)
{
    ffmpeg::routeLibraryLogs();
}

MovieWriter::~MovieWriter()
{
    // The thread uses the encoder and queue, so it must have ended before the members are
    // destroyed. A frame still queued is encoded first unless the writer has failed.
    stopEncodingThread();
}

void MovieWriter::setShouldOptimizeForNetworkUse(bool optimize)
{
    m_optimizeForNetwork = optimize;
}

void MovieWriter::addVideoInput(int width, int height)
{
    m_encodedSize = QSize(evenDown(width), evenDown(height));
}

QSize MovieWriter::encodedSize() const
{
    return m_encodedSize;
}

bool MovieWriter::startWriting()
{
    // A writer serves one movie: after success or failure the status does not return to Unknown,
    // so a second start is refused.
    if (m_status != Status::Unknown)
        return false;
    if (m_encodedSize.width() < 2 || m_encodedSize.height() < 2) {
        fail(QStringLiteral("no video input of a usable size"));
        return false;
    }
    m_encoder = std::make_unique<Encoder>();
    const char* container = m_type == FileType::MPEG4 ? "mp4" : "mov";
    const QByteArray path = QFile::encodeName(m_path);
    int result = avformat_alloc_output_context2(&m_encoder->format, nullptr, container, path.constData());
    if (result < 0) {
        fail(QStringLiteral("no %1 muxer").arg(QLatin1String(container)), result);
        return false;
    }
    result = avio_open(&m_encoder->format->pb, path.constData(), AVIO_FLAG_WRITE);
    if (result < 0) {
        fail(QStringLiteral("cannot open the file"), result);
        return false;
    }
    m_status = Status::Writing;
    return true;
}

void MovieWriter::startSessionAtSourceTime(MediaTime time)
{
    m_sessionStart = time;
}

bool MovieWriter::isReadyForMoreMediaData() const
{
    return m_status == Status::Writing && !m_inputFinished;
}

// Called from the first append. A failure here can leave the codec pointer set without a queue,
// but the status is then Failed, and appendPixelBuffer() tests that before touching either.
bool MovieWriter::openEncoder(qint32 timescale)
{
    const AVCodec* h264 = avcodec_find_encoder_by_name("libx264");
    if (!h264)
        h264 = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!h264) {
        fail(QStringLiteral("no H.264 encoder"));
        return false;
    }
    Encoder& e = *m_encoder;
    e.stream = avformat_new_stream(e.format, nullptr);
    e.codec = avcodec_alloc_context3(h264);
    e.frame = av_frame_alloc();
    e.packet = av_packet_alloc();
    if (!e.stream || !e.codec || !e.frame || !e.packet) {
        fail(QStringLiteral("out of memory"));
        return false;
    }
    e.codec->width = m_encodedSize.width();
    e.codec->height = m_encodedSize.height();
    e.codec->pix_fmt = AV_PIX_FMT_YUV420P;
    e.codec->color_range = AVCOL_RANGE_MPEG;
    e.codec->colorspace = AVCOL_SPC_BT709;
    e.codec->color_primaries = AVCOL_PRI_BT709;
    e.codec->color_trc = AVCOL_TRC_BT709;
    // The timescale doubles as the frame rate: with 30, one tick is 1/30 s and consecutive frames
    // are one tick apart.
    e.codec->time_base = AVRational{1, timescale};
    e.codec->framerate = AVRational{timescale, 1};
    // MP4 and QuickTime keep the H.264 parameter sets in the file's header instead of the packets.
    // The flag must be set before the codec is opened, because that is when the encoder produces
    // them.
    if (e.format->oformat->flags & AVFMT_GLOBALHEADER)
        e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int result = avcodec_open2(e.codec, h264, nullptr);
    if (result < 0) {
        fail(QStringLiteral("cannot open the H.264 encoder"), result);
        return false;
    }
    avcodec_parameters_from_context(e.stream->codecpar, e.codec);
    e.stream->time_base = e.codec->time_base;
    e.stream->avg_frame_rate = e.codec->framerate;

    // av_frame_get_buffer sizes the planes from these fields, so they have to be filled in first.
    e.frame->format = e.codec->pix_fmt;
    e.frame->width = e.codec->width;
    e.frame->height = e.codec->height;
    result = av_frame_get_buffer(e.frame, 0);
    if (result < 0) {
        fail(QStringLiteral("no frame memory"), result);
        return false;
    }
    // Source and target sizes are equal, so this converts colour without scaling. Both converters
    // are made up front because the pixel layout may differ from frame to frame.
    const auto converter = [&](AVPixelFormat from) {
        SwsContext* scaler = sws_getContext(e.codec->width, e.codec->height, from, e.codec->width, e.codec->height,
                                            e.codec->pix_fmt, SWS_BILINEAR, nullptr, nullptr, nullptr);
        // Full-range RGB in, the BT.709 matrix and limited range out, as the stream is tagged.
        constexpr int kUnitScale = 1 << 16;
        if (scaler && sws_setColorspaceDetails(scaler, sws_getCoefficients(SWS_CS_DEFAULT), 1,
                                               sws_getCoefficients(SWS_CS_ITU709), 0, 0, kUnitScale,
                                               kUnitScale) < 0) {
            sws_freeContext(scaler);
            return static_cast<SwsContext*>(nullptr);
        }
        return scaler;
    };
    e.wordScaler = converter(AV_PIX_FMT_RGB32);
    e.byteScaler = converter(AV_PIX_FMT_RGBA);
    if (!e.wordScaler || !e.byteScaler) {
        fail(QStringLiteral("no pixel converter"));
        return false;
    }

    AVDictionary* options = nullptr;
    if (m_optimizeForNetwork)
        av_dict_set(&options, "movflags", "+faststart", 0);
    // The track keeps the frame rate as its time scale, so every frame time stays exact.
    av_dict_set_int(&options, "video_track_timescale", timescale, 0);
    result = avformat_write_header(e.format, &options);
    av_dict_free(&options);
    if (result < 0) {
        fail(QStringLiteral("cannot write the movie header"), result);
        return false;
    }
    e.headerWritten = true;
    m_queue = std::make_unique<FrameQueue>();
    // Started last, because the thread writes packets and the header must already be in the file.
    m_queue->thread = platform::dispatch::startThread([this] { encodeQueuedFrames(); });
    return true;
}

bool MovieWriter::appendPixelBuffer(const PixelBuffer& buffer, MediaTime time)
{
    if (m_status != Status::Writing || m_inputFinished || buffer.isNull() || time.timescale <= 0)
        return false;
    if (!m_encoder->codec && !openEncoder(time.timescale))
        return false;

    const AVRational timeBase = m_encoder->codec->time_base;
    // Times are counted in the first frame's time base, relative to the session start. With base
    // 1/30 and a start of 15/30, a frame at 45/30 becomes 45 - 15 = 30.
    const qint64 pts = av_rescale_q(time.value, AVRational{1, time.timescale}, timeBase)
                       - av_rescale_q(m_sessionStart.value, AVRational{1, qMax(1, m_sessionStart.timescale)}, timeBase);
    // The test is on rounded ticks. With base 1/30 and a start of 0, 61/60 s is 30.5 ticks and
    // rounds to 31; a following 62/60 s is also 31 and is refused.
    if (pts <= m_lastPts || pts < 0) {
        log(QStringLiteral("Frame at %1 s not appended: times must increase").arg(time.seconds()));
        return false;
    }
    m_lastPts = pts;

    FrameQueue& queue = *m_queue;
    std::unique_lock lock(queue.mutex);
    // Blocks while the one waiting place is taken, which ties the caller's pace to the encoder's.
    // The status is part of the condition so that a failure on the encoding thread releases the
    // caller.
    queue.changed.wait(lock, [&] { return queue.waiting.size() < kWaitingFrames || m_status != Status::Writing; });
    if (m_status != Status::Writing)
        return false;
    queue.waiting.push_back({buffer.image(), pts});
    queue.changed.notify_all();
    return true;
}

// The encoding thread: converts and encodes each queued frame in order. After a
// failure the rest are dropped.
void MovieWriter::encodeQueuedFrames()
{
    FrameQueue& queue = *m_queue;
    for (;;) {
        std::unique_lock lock(queue.mutex);
        queue.changed.wait(lock, [&] { return queue.closed || !queue.waiting.empty(); });
        // The wait also ends on closed, but the thread leaves only when the queue is empty, so
        // frames appended before closing are still taken.
        if (queue.waiting.empty())
            return;
        const FrameQueue::Frame frame = std::move(queue.waiting.front());
        queue.waiting.pop_front();
        // The place is free as soon as the frame is taken, so the caller can queue the next one
        // during encoding.
        queue.changed.notify_all();
        // Must be released before encoding: fail() locks the same non-recursive mutex and would
        // otherwise deadlock.
        lock.unlock();
        if (m_status == Status::Writing)
            encodeFrame(frame.image, frame.pts);
    }
}

bool MovieWriter::encodeFrame(const QImage& image, qint64 pts)
{
    Encoder& e = *m_encoder;
    const QImage* source = &image;
    // Premultiplied or opaque pixels already show as if drawn over black, and a larger
    // frame's top left is read in place.
    const std::optional<AVPixelFormat> direct = directPixelFormat(image.format());
    // Too small an image must not go to the scaler directly, as it would read past the pixels. For
    // a 640x480 movie, a 600x480 image is painted on the canvas with 40 black columns at its
    // right.
    if (!direct || image.width() < m_encodedSize.width() || image.height() < m_encodedSize.height()) {
        if (e.canvas.isNull())
            e.canvas = QImage(m_encodedSize, QImage::Format_ARGB32_Premultiplied);
        // The canvas is reused between frames, so the previous picture has to be cleared away.
        e.canvas.fill(Qt::black);
        QPainter painter(&e.canvas);
        painter.drawImage(0, 0, image);
        painter.end();
        source = &e.canvas;
    }
    SwsContext* scaler = directPixelFormat(source->format()) == AV_PIX_FMT_RGBA ? e.byteScaler : e.wordScaler;

    // The encoder may still hold a reference to the last frame's buffer. This gives the frame a
    // new buffer in that case, so the conversion does not overwrite pixels waiting to be encoded.
    int result = av_frame_make_writable(e.frame);
    if (result < 0) {
        fail(QStringLiteral("frame not writable"), result);
        return false;
    }
    const uint8_t* planes[1] = {source->constBits()};
    const int strides[1] = {int(source->bytesPerLine())};
    // The codec's width and height limit what is read while the stride steps over whole source
    // rows, so a larger image is cropped to its top left corner.
    sws_scale(scaler, planes, strides, 0, m_encodedSize.height(), e.frame->data, e.frame->linesize);
    e.frame->pts = pts;
    result = avcodec_send_frame(e.codec, e.frame);
    if (result < 0) {
        fail(QStringLiteral("the encoder refused a frame"), result);
        return false;
    }
    return encode(false);
}

// Takes out the packets that are ready. The encoder may hold frames back, so one frame can yield
// none or several. EAGAIN means it wants more input; end of stream is a normal result only when
// flushing.
bool MovieWriter::encode(bool flush)
{
    Encoder& e = *m_encoder;
    for (;;) {
        const int result = avcodec_receive_packet(e.codec, e.packet);
        if (result == AVERROR(EAGAIN) || (flush && result == AVERROR_EOF))
            return true;
        if (result < 0) {
            fail(QStringLiteral("encoding failed"), result);
            return false;
        }
        // Writing the header may have changed the stream's time base, so timestamps are converted
        // from the codec's base to the one the muxer settled on.
        av_packet_rescale_ts(e.packet, e.codec->time_base, e.stream->time_base);
        e.packet->stream_index = e.stream->index;
        // The muxer takes over the packet's data and leaves it blank, so the same packet serves
        // the next round.
        const int written = av_interleaved_write_frame(e.format, e.packet);
        if (written < 0) {
            fail(QStringLiteral("cannot write to the file"), written);
            return false;
        }
    }
}

void MovieWriter::markAsFinished()
{
    // Refuses further frames but leaves the file incomplete; finishWriting() is still needed.
    m_inputFinished = true;
}

// Can be called again, as the destructor does after finishWriting(): the thread is no longer
// joinable then. It must not run on the encoding thread, which cannot join itself, nor with the
// queue mutex held.
void MovieWriter::stopEncodingThread()
{
    if (!m_queue)
        return;
    {
        std::lock_guard lock(m_queue->mutex);
        m_queue->closed = true;
    }
    m_queue->changed.notify_all();
    if (m_queue->thread.joinable())
        m_queue->thread.join();
}

bool MovieWriter::finishWriting()
{
    if (m_status != Status::Writing)
        return false;
    m_inputFinished = true;
    Encoder& e = *m_encoder;
    if (!e.codec) {
        fail(QStringLiteral("no frame was appended"));
        return false;
    }
    stopEncodingThread();
    // The last queued frames may have failed while the thread was being joined, so the status is
    // tested again. From here on this thread alone uses the encoder.
    if (m_status != Status::Writing)
        return false;
    // A null frame tells the encoder that input has ended, and encode(true) then collects the
    // packets it held back.
    int result = avcodec_send_frame(e.codec, nullptr);
    if (result < 0) {
        fail(QStringLiteral("cannot flush the encoder"), result);
        return false;
    }
    if (!encode(true))
        return false;
    result = av_write_trailer(e.format);
    if (result >= 0) {
        // The trailer may still sit in the I/O buffer. Flushing before reading the stored error
        // lets a full disk be noticed here.
        avio_flush(e.format->pb);
        result = pendingWriteError(e.format);
    }
    if (result < 0) {
        fail(QStringLiteral("cannot complete the file"), result);
        return false;
    }
    result = avio_closep(&e.format->pb);
    if (result < 0) {
        fail(QStringLiteral("cannot close the file"), result);
        return false;
    }
    // The encoder is released before Completed is set, so a completed writer no longer holds
    // FFmpeg objects.
    m_encoder.reset();
    m_status = Status::Completed;
    return true;
}

QString MovieWriter::errorDescription() const
{
    std::lock_guard lock(m_errorMutex);
    return m_error;
}

int MovieWriter::failureErrno() const
{
    std::lock_guard lock(m_errorMutex);
    return m_failureErrno;
}

// Called from the caller's thread or the encoding thread.
void MovieWriter::fail(const QString& what, int ffmpegError)
{
    const QString error = ffmpegError < 0 ? QStringLiteral("%1: %2").arg(what, ffmpegErrorText(ffmpegError)) : what;
    {
        std::lock_guard lock(m_errorMutex);
        m_error = error;
        m_failureErrno = systemErrno(ffmpegError);
    }
    log(QStringLiteral("Movie writer failed: %1: %2").arg(m_path, error));
    // Set after the error text, so code that sees Failed can read the reason, and before the
    // wake-up below, so the waiting append finds its condition true.
    m_status = Status::Failed;
    // Before the first frame has opened the encoder there is no queue, and no append can be
    // waiting.
    if (m_queue) {
        // Wakes an append waiting for room.
        std::lock_guard lock(m_queue->mutex);
        m_queue->changed.notify_all();
    }
}

}  // namespace platform
