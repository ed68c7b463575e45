#pragma once

#include <QString>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
}

#include <memory>

// Small owning handles and texts for the FFmpeg objects the audio code uses.
namespace platform::ffmpeg {

QString errorText(int error);

// Sends the libraries' own messages (warnings and errors) to our log instead of the
// terminal; once per run, before the first use of any of them.
void routeLibraryLogs();

struct InputCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecCloser {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct ResamplerFreer {
    void operator()(SwrContext* context) const { swr_free(&context); }
};
struct FifoFreer {
    void operator()(AVAudioFifo* fifo) const { av_audio_fifo_free(fifo); }
};

using Input = std::unique_ptr<AVFormatContext, InputCloser>;
using Codec = std::unique_ptr<AVCodecContext, CodecCloser>;
using Packet = std::unique_ptr<AVPacket, PacketFreer>;
using Frame = std::unique_ptr<AVFrame, FrameFreer>;
using Resampler = std::unique_ptr<SwrContext, ResamplerFreer>;
using Fifo = std::unique_ptr<AVAudioFifo, FifoFreer>;

// Opens a file for reading and reads its stream information; sets `error` (0 when
// opened).
Input openInput(const QString& path, int* error);

// An output file being muxed; closes its file when dropped (a file left incomplete is
// the caller's to remove).
class Output {
public:
    Output() = default;
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // `formatName` "mp4", "mov" or "ipod" (M4A).
    int open(const QString& path, const char* formatName);
    AVFormatContext* context() const { return m_context; }
    int writeHeader(bool indexFirst);
    int writeTrailer();

private:
    AVFormatContext* m_context = nullptr;
};

}  // namespace platform::ffmpeg
