/*
 * Turns interleaved float sound into AAC packets for one track of an output file. write() spreads
 * the samples over the channel planes of a single reused frame, and once that frame is full,
 * encode() stamps it, sends it and passes on the packets that are ready, to the sink if one is set
 * or else to the muxer. open() must succeed before write(), and finish() comes last because it
 * drains the encoder. A failure keeps its text and status for the caller.
 */
#include "platform/media/AacTrackWriter.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
}

namespace platform {

bool AacTrackWriter::fail(int error, const QString& what)
{
    m_errorText = QStringLiteral("%1: %2").arg(what, ffmpeg::errorText(error));
    m_errorCode = error;
    return false;
}

bool AacTrackWriter::open(AVFormatContext* output, int sampleRate, int channels)
{
    m_output = output;
    m_channels = channels;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec)
        return fail(AVERROR_ENCODER_NOT_FOUND, QStringLiteral("no AAC encoder"));
    m_encoder.reset(avcodec_alloc_context3(codec));
    AVCodecContext* encoder = m_encoder.get();
    encoder->sample_rate = sampleRate;
    av_channel_layout_default(&encoder->ch_layout, channels);
    encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
    encoder->bit_rate = bitRate;
    encoder->time_base = AVRational{1, sampleRate};
    // Must be set before avcodec_open2: such containers keep the codec's setup data in their
    // header, not in the packets.
    if (output->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // Intensity stereo and noise substitution trade fidelity for bits at low rates; at
    // this rate they only cost time (a third of the encoding) and blur the sound.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "aac_is", "0", 0);
    av_dict_set(&options, "aac_pns", "0", 0);
    int error = avcodec_open2(encoder, codec, &options);
    av_dict_free(&options);
    if (error < 0)
        return fail(error, QStringLiteral("cannot open the AAC encoder"));
    m_stream = avformat_new_stream(output, nullptr);
    if (!m_stream)
        return fail(AVERROR(ENOMEM), QStringLiteral("cannot add the sound track"));
    // This is a request: writing the header may change the stream's time base, which is why
    // encode() rescales the packets.
    m_stream->time_base = encoder->time_base;
    if ((error = avcodec_parameters_from_context(m_stream->codecpar, encoder)) < 0)
        return fail(error, QStringLiteral("cannot add the sound track"));
    m_frame.reset(av_frame_alloc());
    m_packet.reset(av_packet_alloc());
    m_frame->format = AV_SAMPLE_FMT_FLTP;
    // frame_size is known only once the encoder is open.
    m_frame->nb_samples = encoder->frame_size;
    m_frame->sample_rate = sampleRate;
    av_channel_layout_copy(&m_frame->ch_layout, &encoder->ch_layout);
    if ((error = av_frame_get_buffer(m_frame.get(), 0)) < 0)
        return fail(error, QStringLiteral("cannot buffer the sound"));
    return true;
}

bool AacTrackWriter::write(const float* interleaved, int frames)
{
    const int frameSize = m_encoder->frame_size;
    int taken = 0;
    while (taken < frames) {
        // The encoder may still hold a reference to the samples last sent, so a new frame must not
        // be filled over them.
        if (m_filled == 0 && av_frame_make_writable(m_frame.get()) < 0)
            return fail(AVERROR(ENOMEM), QStringLiteral("cannot buffer the sound"));
        // With 1024-sample frames, 1500 frames arriving at an empty buffer are taken as 1024,
        // which are encoded, and 476, which wait for the next call.
        const int count = std::min(frames - taken, frameSize - m_filled);
        for (int c = 0; c < m_channels; ++c) {
            float* plane = reinterpret_cast<float*>(m_frame->extended_data[c]) + m_filled;
            const float* from = interleaved + size_t(taken) * size_t(m_channels) + size_t(c);
            for (int i = 0; i < count; ++i)
                plane[i] = from[size_t(i) * size_t(m_channels)];
        }
        m_filled += count;
        taken += count;
        if (m_filled == frameSize && !encode(m_frame.get()))
            return false;
    }
    m_written += frames;
    return true;
}

bool AacTrackWriter::finish()
{
    // The last frame may be short. The null frame after it makes the encoder give out what it
    // holds, and no sound can follow.
    if (m_filled > 0 && !encode(m_frame.get()))
        return false;
    return encode(nullptr);
}

double AacTrackWriter::writtenSeconds() const
{
    return m_encoder ? double(m_written) / m_encoder->sample_rate : 0.0;
}

bool AacTrackWriter::encode(AVFrame* frame)
{
    if (frame) {
        frame->nb_samples = m_filled;
        frame->pts = m_nextPts;
        m_nextPts += m_filled;
        m_filled = 0;
    }
    int error = avcodec_send_frame(m_encoder.get(), frame);
    // Back to full size, as av_frame_make_writable sizes a new buffer by nb_samples.
    if (frame)
        frame->nb_samples = m_encoder->frame_size;
    if (error < 0)
        return fail(error, QStringLiteral("cannot encode the sound"));
    while ((error = avcodec_receive_packet(m_encoder.get(), m_packet.get())) >= 0) {
        av_packet_rescale_ts(m_packet.get(), m_encoder->time_base, m_stream->time_base);
        m_packet->stream_index = m_stream->index;
        if ((error = m_sink ? m_sink(m_packet.get()) : av_interleaved_write_frame(m_output, m_packet.get())) < 0)
            return fail(error, QStringLiteral("cannot write the sound"));
    }
    // EAGAIN asks for more input and EOF ends the flush; neither is a failure.
    if (error != AVERROR(EAGAIN) && error != AVERROR_EOF)
        return fail(error, QStringLiteral("cannot encode the sound"));
    return true;
}

}  // namespace platform
