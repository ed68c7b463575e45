/*
 * Makes sound files with the ffmpeg program and reads them back through the FFmpeg libraries, so a
 * test can compare what it asked for with what a file holds. The writers build an argument list
 * and wait for ffmpeg to end. decodeSound() keeps the first channel as float samples, on which
 * firstLoudAt() and peakBetween() then work in seconds. videoPackets() returns the compressed
 * video without decoding it.
 */
#include "support/SoundFixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>
#include <algorithm>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace testing_support {
namespace {

// Blocks for up to two minutes and overwrites an existing output file. A program that cannot be
// started, a crash and a non-zero exit code all give false.
bool runFfmpeg(const QStringList& arguments)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                             QStringLiteral("-y")} +
                     arguments);
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
        QTextStream(stderr) << "ffmpeg failed: " << ffmpeg.readAllStandardError() << "\n";
        return false;
    }
    return true;
}

// The file's suffix alone picks the encoder, in either case of letters; a suffix not named here,
// such as wav, gets 16-bit PCM.
QStringList codecFor(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("mp3"))
        return {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("192k")};
    if (suffix == QLatin1String("m4a"))
        return {QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("192k")};
    if (suffix == QLatin1String("ogg"))
        return {QStringLiteral("-c:a"), QStringLiteral("libvorbis")};
    if (suffix == QLatin1String("flac"))
        return {QStringLiteral("-c:a"), QStringLiteral("flac")};
    return {QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")};
}

// A failure in either step ends with `format` null, so that one pointer tells whether the file can
// be used.
struct Input {
    AVFormatContext* format = nullptr;
    explicit Input(const QString& path)
    {
        const QByteArray name = QFile::encodeName(path);
        if (avformat_open_input(&format, name.constData(), nullptr, nullptr) < 0 ||
            avformat_find_stream_info(format, nullptr) < 0)
            avformat_close_input(&format);
    }
    ~Input() { avformat_close_input(&format); }
};

}  // namespace

bool writeSong(const QString& path, const SongSpec& spec)
{
    QString expression = spec.tone ? QStringLiteral("0.5*sin(2*PI*440*t)") : QStringLiteral("0");
    // A negative start means no marker. Commas are escaped because ffmpeg would otherwise read
    // them as the end of a filter. With a tone, a marker at 2 lasting 0.5 gives
    // 0.8*sin(2*PI*1000*t) from 2 to 2.5 seconds and 0.5*sin(2*PI*440*t) elsewhere.
    if (spec.markerAt >= 0)
        expression = QStringLiteral("if(between(t\\,%1\\,%2)\\,0.8*sin(2*PI*1000*t)\\,%3)")
                         .arg(spec.markerAt)
                         .arg(spec.markerAt + spec.markerLength)
                         .arg(expression);
    // The expression stands twice with a bar between, once per channel, so both channels of the
    // stereo song are the same.
    QStringList arguments{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                          QStringLiteral("aevalsrc=%1|%1:s=%2:d=%3").arg(expression).arg(spec.sampleRate).arg(spec.seconds)};
    arguments += codecFor(path);
    if (!spec.title.isEmpty())
        arguments += {QStringLiteral("-metadata"), QStringLiteral("title=%1").arg(spec.title)};
    if (!spec.artist.isEmpty())
        arguments += {QStringLiteral("-metadata"), QStringLiteral("artist=%1").arg(spec.artist)};
    // The path comes last, since ffmpeg applies output options to the file named after them.
    arguments += path;
    return runFfmpeg(arguments);
}

bool writeToneFrames(const QString& path, qint64 frames, int sampleRate)
{
    // The sine source has no end of its own; atrim ends it after exactly `frames` samples per
    // channel, which a length in seconds could miss by rounding.
    return runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("sine=frequency=440:sample_rate=%1").arg(sampleRate), QStringLiteral("-ac"),
                      QStringLiteral("2"), QStringLiteral("-af"), QStringLiteral("atrim=end_sample=%1").arg(frames),
                      QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), path});
}

double DecodedSound::firstLoudAt(double level, double from) const
{
    // Times become sample indexes, with a negative start taken as 0: from 0.5 at 44100 Hz the
    // search begins at sample 22050. The level must be exceeded, not just met.
    for (size_t i = size_t(std::max(0.0, from * sampleRate)); i < left.size(); ++i) {
        if (std::fabs(left[i]) > level)
            return double(i) / sampleRate;
    }
    return -1;
}

float DecodedSound::peakBetween(double from, double to) const
{
    float peak = 0;
    // The end is excluded and held to the sound's length: 1 to 2 seconds at 48000 Hz covers
    // samples 48000 to 95999. An empty range gives a peak of 0.
    const size_t end = std::min(left.size(), size_t(std::max(0.0, to * sampleRate)));
    for (size_t i = size_t(std::max(0.0, from * sampleRate)); i < end; ++i)
        peak = std::max(peak, std::fabs(left[i]));
    return peak;
}

DecodedSound decodeSound(const QString& path)
{
    DecodedSound sound;
    Input input(path);
    const AVCodec* codec = nullptr;
    // Also sets `codec` to the decoder for the stream found. Without a readable file or a sound
    // stream the result goes back with `opened` false.
    const int index = input.format ? av_find_best_stream(input.format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0) : -1;
    if (index < 0)
        return sound;
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(decoder, input.format->streams[index]->codecpar);
    if (avcodec_open2(decoder, codec, nullptr) < 0) {
        avcodec_free_context(&decoder);
        return sound;
    }
    sound.opened = true;
    sound.codec = QString::fromLatin1(avcodec_get_name(decoder->codec_id));
    sound.sampleRate = decoder->sample_rate;
    sound.channels = decoder->ch_layout.nb_channels;
    SwrContext* toFloat = nullptr;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    AVChannelLayout in;
    av_channel_layout_copy(&in, &decoder->ch_layout);
    // Some files tell only how many channels they have. The converter needs a real layout, so the
    // usual one for that count is taken, such as stereo for 2.
    if (in.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&in, in.nb_channels);
    // Keep the first channel only: a matrix that takes it as it is.
    swr_alloc_set_opts2(&toFloat, &mono, AV_SAMPLE_FMT_FLT, decoder->sample_rate, &in, decoder->sample_fmt,
                        decoder->sample_rate, 0, nullptr);
    // One weight per input channel for the single output: stereo gets 1 and 0. The converter's own
    // mono mix would blend the channels and change the levels being measured.
    std::vector<double> matrix(size_t(in.nb_channels), 0.0);
    matrix[0] = 1.0;
    // The matrix has to be set between allocating and initialising the converter, as swr_init()
    // builds the mixing from it.
    swr_set_matrix(toFloat, matrix.data(), in.nb_channels);
    swr_init(toFloat);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const auto drain = [&] {
        while (avcodec_receive_frame(decoder, frame) >= 0) {
            const size_t at = sound.left.size();
            // Grows the buffer with 64 samples to spare, then cuts it to what was made: a frame of
            // 1024 at position 2048 grows it to 3136 and leaves 3072. A failed conversion returns
            // a negative count and adds nothing.
            sound.left.resize(at + size_t(frame->nb_samples) + 64);
            quint8* out = reinterpret_cast<quint8*>(sound.left.data() + at);
            const int made = swr_convert(toFloat, &out, frame->nb_samples + 64,
                                         const_cast<const quint8**>(frame->extended_data), frame->nb_samples);
            sound.left.resize(at + size_t(std::max(made, 0)));
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(input.format, packet) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(decoder, packet) >= 0)
            drain();
        av_packet_unref(packet);
    }
    // Ends the input so that the decoder gives out the samples it still holds; the tail of the
    // sound would be missing otherwise.
    avcodec_send_packet(decoder, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&packet);
    swr_free(&toFloat);
    av_channel_layout_uninit(&in);
    avcodec_free_context(&decoder);
    return sound;
}

// Gives the packets of the best video stream in file order, or an empty list when there is no such
// stream or the file cannot be opened.
QList<QByteArray> videoPackets(const QString& path)
{
    QList<QByteArray> packets;
    Input input(path);
    const int index = input.format ? av_find_best_stream(input.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) : -1;
    if (index < 0)
        return packets;
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(input.format, packet) >= 0) {
        // QByteArray copies the bytes here, which it must, as the packet's data is released just
        // below.
        if (packet->stream_index == index)
            packets.append(QByteArray(reinterpret_cast<const char*>(packet->data), packet->size));
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    return packets;
}

}  // namespace testing_support
