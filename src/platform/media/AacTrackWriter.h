#pragma once

#include "platform/media/FfmpegSupport.h"

#include <QString>
#include <functional>
#include <vector>

namespace platform {

// One AAC audio track of an output file: takes interleaved float frames in any
// amounts and writes encoded packets as they come, keeping only one encoder frame.
class AacTrackWriter {
public:
    static constexpr int bitRate = 256000;

    // Adds the stream to `output` before its header is written.
    bool open(AVFormatContext* output, int sampleRate, int channels);
    // Where encoded packets go (in the stream's time base, its index set): by default
    // straight into the output; a sink may take the packet's data and returns 0, or a
    // negative FFmpeg status that fails the writer.
    using PacketSink = std::function<int(AVPacket* packet)>;
    void setPacketSink(PacketSink sink) { m_sink = std::move(sink); }
    AVStream* stream() const { return m_stream; }
    bool write(const float* interleaved, int frames);
    // Encodes what is left and flushes the encoder.
    bool finish();
    // Seconds of sound handed to the encoder so far.
    double writtenSeconds() const;
    QString errorText() const { return m_errorText; }
    // The FFmpeg status of the failure (AVERROR(ENOSPC) for a full disk); 0 before one.
    int errorCode() const { return m_errorCode; }

private:
    bool encode(AVFrame* frame);
    bool fail(int error, const QString& what);

    AVFormatContext* m_output = nullptr;
    AVStream* m_stream = nullptr;
    ffmpeg::Codec m_encoder;
    ffmpeg::Frame m_frame;
    ffmpeg::Packet m_packet;
    int m_channels = 0;
    int m_filled = 0;
    qint64 m_nextPts = 0;
    qint64 m_written = 0;
    QString m_errorText;
    int m_errorCode = 0;
    PacketSink m_sink;
};

}  // namespace platform
