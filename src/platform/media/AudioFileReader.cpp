/*
 * Decodes one audio stream and hands it out as interleaved float frames in the rate and channel
 * count the caller asks for. read() calls decodeMore() until a FIFO holds enough; decodeMore()
 * feeds packets to the decoder, cuts off the skipped start and passes the rest through convert(),
 * which resamples into the FIFO. The order is open(), then setClientFormat(), with skipTo() before
 * the first read(). All of this works on one State, which is replaced whole when another file is
 * opened.
 */
#include "platform/media/AudioFileReader.h"

#include "platform/media/FfmpegSupport.h"

#include <algorithm>
#include <cmath>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace platform {

struct AudioFileReader::State {
    ffmpeg::Input input;
    ffmpeg::Codec decoder;
    ffmpeg::Resampler resampler;
    ffmpeg::Fifo fifo;
    ffmpeg::Packet packet{av_packet_alloc()};
    ffmpeg::Frame frame{av_frame_alloc()};
    int streamIndex = -1;
    int clientRate = 0;
    int clientChannels = 0;
    // Counted at the decoder's rate, not the client's, because the cut is made before resampling.
    qint64 inputSamplesToSkip = 0;
    // Kept in seconds so that setClientFormat() can work out the sample count again.
    double skipSeconds = 0;
    // The file has no more packets, though the decoder and resampler may still hold sound.
    bool demuxerEnded = false;
    // The tails are in the FIFO too, so nothing more will be added to it.
    bool ended = false;
    std::vector<float> converted;
};

AudioFileReader::AudioFileReader() = default;

AudioFileReader::~AudioFileReader() = default;

int AudioFileReader::fail(int error, const QString& what)
{
    m_errorText = QStringLiteral("%1: %2").arg(what, ffmpeg::errorText(error));
    return error;
}

// The new State is built aside and moved in only when all steps have succeeded. The old file is
// closed first, so a failed open leaves the reader with no file.
int AudioFileReader::open(const QString& path)
{
    close();
    auto state = std::make_unique<State>();
    int error = 0;
    state->input = ffmpeg::openInput(path, &error);
    if (!state->input)
        return fail(error, QStringLiteral("cannot open %1").arg(path));
    const AVCodec* codec = nullptr;
    state->streamIndex = av_find_best_stream(state->input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (state->streamIndex < 0)
        return fail(state->streamIndex, QStringLiteral("no audio stream in %1").arg(path));
    // Lets the demuxer drop the packets of other streams, such as cover art or video, rather than
    // return them.
    for (unsigned i = 0; i < state->input->nb_streams; ++i) {
        if (int(i) != state->streamIndex)
            state->input->streams[i]->discard = AVDISCARD_ALL;
    }
    state->decoder.reset(avcodec_alloc_context3(codec));
    const AVStream* stream = state->input->streams[state->streamIndex];
    if ((error = avcodec_parameters_to_context(state->decoder.get(), stream->codecpar)) < 0 ||
        (error = avcodec_open2(state->decoder.get(), codec, nullptr)) < 0)
        return fail(error, QStringLiteral("cannot decode %1").arg(path));
    // Some files give a channel count without speaker positions. The default layout for that
    // count, such as stereo for 2, tells the resampler what it is mixing.
    if (state->decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&state->decoder->ch_layout, state->decoder->ch_layout.nb_channels);
    m_state = std::move(state);
    m_errorText.clear();
    return 0;
}

double AudioFileReader::fileSampleRate() const
{
    return m_state ? double(m_state->decoder->sample_rate) : 0.0;
}

int AudioFileReader::fileChannels() const
{
    return m_state ? m_state->decoder->ch_layout.nb_channels : 0;
}

// Builds a new resampler and an empty FIFO, so converted sound not yet read is dropped. Needs an
// open file, whose decoder supplies the input side of the conversion.
int AudioFileReader::setClientFormat(int sampleRate, int channels)
{
    if (!m_state)
        return fail(AVERROR(EINVAL), QStringLiteral("no file open"));
    State& state = *m_state;
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, channels);
    SwrContext* resampler = nullptr;
    int error = swr_alloc_set_opts2(&resampler, &outLayout, AV_SAMPLE_FMT_FLT, sampleRate, &state.decoder->ch_layout,
                                    state.decoder->sample_fmt, state.decoder->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&outLayout);
    state.resampler.reset(resampler);
    if (error < 0 || (error = swr_init(resampler)) < 0)
        return fail(error, QStringLiteral("cannot convert the sound"));
    state.fifo.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLT, channels, 4096));
    if (!state.fifo)
        return fail(AVERROR(ENOMEM), QStringLiteral("cannot convert the sound"));
    state.clientRate = sampleRate;
    state.clientChannels = channels;
    // Sets the full skip again, so skipTo() may come before or after this call as long as nothing
    // has been read.
    skipTo(state.skipSeconds);
    return 0;
}

void AudioFileReader::skipTo(double seconds)
{
    if (!m_state)
        return;
    m_state->skipSeconds = std::max(0.0, seconds);
    // 0.05 s at 44100 Hz is 2205 samples. With decoded frames of 1152, the first is dropped whole,
    // 1053 samples are cut from the second, and its last 99 are kept.
    m_state->inputSamplesToSkip = std::llround(m_state->skipSeconds * m_state->decoder->sample_rate);
}

// Resamples `count` samples per channel into the FIFO. Null samples with a count of 0 flush what
// the resampler has held back.
int AudioFileReader::convert(const quint8* const* samples, int count)
{
    State& state = *m_state;
    // An upper bound that includes samples already waiting in the resampler; swr_convert reports
    // how many were really made.
    const int room = swr_get_out_samples(state.resampler.get(), count);
    if (room <= 0)
        return 0;
    state.converted.resize(size_t(room) * size_t(state.clientChannels));
    quint8* out = reinterpret_cast<quint8*>(state.converted.data());
    const int made = swr_convert(state.resampler.get(), &out, room, const_cast<const quint8**>(samples), count);
    if (made < 0)
        return fail(made, QStringLiteral("cannot convert the sound"));
    void* planes[] = {state.converted.data()};
    // The FIFO grows by itself when full, so a short write means that memory ran out.
    if (made > 0 && av_audio_fifo_write(state.fifo.get(), planes, made) < made)
        return fail(AVERROR(ENOMEM), QStringLiteral("cannot buffer the sound"));
    return 0;
}

// Decodes one packet's worth (or the decoder's and resampler's tail at the end) into
// the buffer.
int AudioFileReader::decodeMore()
{
    State& state = *m_state;
    if (!state.demuxerEnded) {
        const int read = av_read_frame(state.input.get(), state.packet.get());
        if (read == AVERROR_EOF) {
            state.demuxerEnded = true;
            // The null packet starts draining: from here the decoder gives out its held frames and
            // then AVERROR_EOF instead of EAGAIN. demuxerEnded keeps it from being sent twice.
            avcodec_send_packet(state.decoder.get(), nullptr);
        } else if (read < 0) {
            return fail(read, QStringLiteral("cannot read the file"));
        } else {
            const bool ours = state.packet->stream_index == state.streamIndex;
            const int sent = ours ? avcodec_send_packet(state.decoder.get(), state.packet.get()) : 0;
            av_packet_unref(state.packet.get());
            // A damaged packet loses only its own sound.
            if (sent < 0 && sent != AVERROR_INVALIDDATA && sent != AVERROR(EAGAIN))
                return fail(sent, QStringLiteral("cannot decode the sound"));
        }
    }
    for (;;) {
        const int received = avcodec_receive_frame(state.decoder.get(), state.frame.get());
        // The decoder wants another packet. This may come before any sound was added, so read()
        // keeps calling.
        if (received == AVERROR(EAGAIN))
            return 0;
        if (received == AVERROR_EOF) {
            const int tail = convert(nullptr, 0);
            state.ended = true;
            return tail;
        }
        if (received == AVERROR_INVALIDDATA)
            continue;
        if (received < 0)
            return fail(received, QStringLiteral("cannot decode the sound"));
        AVFrame* frame = state.frame.get();
        int skip = int(std::min<qint64>(state.inputSamplesToSkip, frame->nb_samples));
        state.inputSamplesToSkip -= skip;
        int error = 0;
        if (skip < frame->nb_samples) {
            const int bytes = av_get_bytes_per_sample(AVSampleFormat(frame->format));
            const bool planar = av_sample_fmt_is_planar(AVSampleFormat(frame->format));
            const int channels = frame->ch_layout.nb_channels;
            const quint8* planes[AV_NUM_DATA_POINTERS] = {};
            // Planar sound has one plane per channel, interleaved sound a single plane. Skipping
            // 1053 samples of 16-bit stereo moves 2106 bytes into each plane, or 4212 bytes into
            // the interleaved one.
            for (int p = 0; p < (planar ? channels : 1) && p < AV_NUM_DATA_POINTERS; ++p)
                planes[p] = frame->extended_data[p] + size_t(skip) * size_t(bytes) * size_t(planar ? 1 : channels);
            error = convert(planes, frame->nb_samples - skip);
        }
        av_frame_unref(frame);
        if (error < 0)
            return error;
    }
}

// Decodes until the FIFO can serve the whole request or the sound has ended, so a count below
// `frames` marks the end of the sound.
qint64 AudioFileReader::read(float* interleaved, qint64 frames)
{
    // The resampler exists only after setClientFormat(), which also makes the FIFO used below.
    if (!m_state || !m_state->resampler)
        return fail(AVERROR(EINVAL), QStringLiteral("no file open for reading"));
    State& state = *m_state;
    while (av_audio_fifo_size(state.fifo.get()) < frames && !state.ended) {
        const int error = decodeMore();
        if (error < 0)
            return error;
    }
    const int wanted = int(std::min<qint64>(frames, av_audio_fifo_size(state.fifo.get())));
    void* planes[] = {interleaved};
    return wanted > 0 ? av_audio_fifo_read(state.fifo.get(), planes, wanted) : 0;
}

void AudioFileReader::close()
{
    m_state.reset();
}

}  // namespace platform
