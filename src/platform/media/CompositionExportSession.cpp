/*
 * Writes a movie by copying the picture's packets unchanged and, if a song is set, adding it as a
 * newly encoded AAC track with a volume ramp. The exporting thread reads and writes the picture,
 * while a producer thread runs encodeSound() and passes its packets through a bounded queue.
 * Before a picture packet is written, the sound up to its time is taken from the queue, so all
 * writing to the output after the header stays on one thread. The producer must be joined before
 * the trailer is written and before the locals it uses go away.
 */
#include "platform/media/CompositionExportSession.h"

#include "platform/media/AacTrackWriter.h"
#include "platform/media/AudioFileReader.h"
#include "platform/media/PacketQueue.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace platform {
namespace {

constexpr int kSampleRate = 44100;
constexpr int kChannels = 2;
constexpr int kBlockFrames = 4096;
// About 1.5 s of encoded sound may wait for the picture.
constexpr size_t kQueuedSoundPackets = 64;

int firstVideoStream(AVFormatContext* input)
{
    return av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
}

}  // namespace

std::optional<MediaTime> movieDuration(const QString& moviePath)
{
    int error = 0;
    ffmpeg::Input input = ffmpeg::openInput(moviePath, &error);
    const int index = input ? firstVideoStream(input.get()) : -1;
    if (index < 0)
        return std::nullopt;
    const AVStream* stream = input->streams[index];
    // A time base of 1/n fits MediaTime exactly: 1500 ticks of 1/600 become 1500 over 600, or 2.5
    // s.
    if (stream->duration > 0 && stream->time_base.num == 1)
        return MediaTime{stream->duration, stream->time_base.den};
    // Other time bases are rounded to microseconds: 30 ticks of 1001/30000 s become 1001000.
    if (stream->duration > 0)
        return MediaTime{av_rescale_q(stream->duration, stream->time_base, AVRational{1, 1000000}), 1000000};
    // The stream gives no length of its own, so the container's is used, counted in AV_TIME_BASE
    // units.
    if (input->duration > 0)
        return MediaTime{input->duration, AV_TIME_BASE};
    return std::nullopt;
}

// Opens the file only to check that it has a video stream; write() opens it again by path. A
// failure leaves the earlier track in place.
bool MovieComposition::insertVideoTrack(const QString& moviePath)
{
    int error = 0;
    ffmpeg::Input input = ffmpeg::openInput(moviePath, &error);
    if (!input || firstVideoStream(input.get()) < 0)
        return false;
    m_videoPath = moviePath;
    return true;
}

// Opens the song as a check and keeps the path and times. A failure changes nothing, and a
// duration of zero is accepted.
bool MovieComposition::insertAudioTrack(const QString& songPath, MediaTime start, MediaTime duration)
{
    AudioFileReader reader;
    if (songPath.isEmpty() || reader.open(songPath) < 0 || start.value < 0 || duration.value < 0)
        return false;
    m_audioPath = songPath;
    m_audioStart = start;
    m_audioDuration = duration;
    return true;
}

float AudioMixRamp::volumeAt(double seconds) const
{
    const double from = start.seconds();
    const double length = duration.seconds();
    if (seconds < from)
        return startVolume;
    // A ramp without length jumps to the end volume at its start, which also avoids dividing by
    // zero. From 1 to 0 over 2 s starting at 8 s, the volume at 9 s is 0.5.
    if (length <= 0 || seconds >= from + length)
        return endVolume;
    return float(startVolume + (endVolume - startVolume) * ((seconds - from) / length));
}

CompositionExportSession::FileType CompositionExportSession::fileTypeForPath(const QString& moviePath)
{
    // "clip.MOV" gives QuickTimeMovie; other suffixes, or none, give MPEG4.
    return QFileInfo(moviePath).suffix().compare(QLatin1String("mov"), Qt::CaseInsensitive) == 0
               ? FileType::QuickTimeMovie
               : FileType::MPEG4;
}

// Runs on the producer thread and encodes exactly `frames` frames unless it fails or is cancelled,
// adding silence when the song is shorter.
bool CompositionExportSession::encodeSound(AudioFileReader& song, AacTrackWriter& sound, qint64 frames)
{
    std::vector<float> block(size_t(kBlockFrames) * kChannels);
    qint64 written = 0;
    bool songEnded = false;
    while (written < frames) {
        if (isCancelled())
            return false;
        const int wanted = int(std::min<qint64>(kBlockFrames, frames - written));
        const qint64 got = songEnded ? 0 : song.read(block.data(), wanted);
        if (got < 0)
            return failSong(song.errorText(), int(got));
        // read() returns fewer frames than asked only at the end of the song, so later blocks are
        // pure silence.
        songEnded = songEnded || got < wanted;
        // If 1000 of 4096 frames arrive, floats 2000 to 8191 are cleared; they would otherwise
        // repeat the block before.
        std::fill(block.begin() + got * kChannels, block.begin() + qint64(wanted) * kChannels, 0.0f);
        for (int i = 0; i < wanted; ++i) {
            // The ramp's time counts from the start of the exported sound, not from the start of
            // the song.
            const float volume = m_ramp.volumeAt(double(written + i) / kSampleRate);
            block[size_t(i) * 2] *= volume;
            block[size_t(i) * 2 + 1] *= volume;
        }
        if (!sound.write(block.data(), wanted))
            return failSound(sound);
        written += wanted;
    }
    return sound.finish() || failSound(sound);
}

// AVERROR_EXIT: the picture's side has stopped taking packets, after a failure of its
// own, which stays the one told.
bool CompositionExportSession::failSound(const AacTrackWriter& sound)
{
    return sound.errorCode() == AVERROR_EXIT ? false : fail(sound.errorText(), sound.errorCode());
}

// Marks the song itself as the cause, apart from the error text, so it can be told from a failure
// of the picture or the output. write() clears the mark when it starts.
bool CompositionExportSession::failSong(const QString& error, int code)
{
    m_songUnreadable.store(true);
    return fail(error, code);
}

bool CompositionExportSession::write(const QString& path)
{
    m_songUnreadable.store(false);
    int error = 0;
    ffmpeg::Input movie = ffmpeg::openInput(m_composition.videoPath(), &error);
    const int videoIndex = movie ? firstVideoStream(movie.get()) : -1;
    if (videoIndex < 0)
        return fail(QStringLiteral("cannot read the video of %1").arg(m_composition.videoPath()));
    AVStream* videoIn = movie->streams[videoIndex];

    const bool withSound = !m_composition.audioPath().isEmpty();
    AudioFileReader song;
    if (withSound) {
        int songError = song.open(m_composition.audioPath());
        if (songError >= 0)
            songError = song.setClientFormat(kSampleRate, kChannels);
        if (songError < 0)
            return failSong(song.errorText(), songError);
        // Has to come before the first read, which happens on the producer thread.
        song.skipTo(m_composition.audioStart().seconds());
    }

    ffmpeg::Output output;
    const char* container = m_fileType == FileType::QuickTimeMovie ? "mov" : "mp4";
    if ((error = output.open(path, container)) < 0)
        return fail(QStringLiteral("cannot write %1: %2").arg(path, ffmpeg::errorText(error)), error);
    AVStream* videoOut = avformat_new_stream(output.context(), nullptr);
    if (!videoOut || (error = avcodec_parameters_copy(videoOut->codecpar, videoIn->codecpar)) < 0)
        return fail(QStringLiteral("cannot add the video track"));
    // The tag belongs to the source container and may not be valid in this one; with 0 the muxer
    // picks its own.
    videoOut->codecpar->codec_tag = 0;
    videoOut->time_base = videoIn->time_base;
    AacTrackWriter sound;
    if (withSound && !sound.open(output.context(), kSampleRate, kChannels))
        return fail(sound.errorText(), sound.errorCode());
    if ((error = output.writeHeader(m_indexFirst)) < 0)
        return fail(QStringLiteral("cannot write %1: %2").arg(path, ffmpeg::errorText(error)), error);

    // The sound is decoded, ramped and encoded on a thread of its own while this one
    // copies the picture; the packets meet here, in time order, over a short queue.
    const qint64 soundFrames =
        withSound ? qint64(std::llround(m_composition.audioDuration().seconds() * kSampleRate)) : 0;
    // Declared before the thread and the joiner, so it outlives both.
    PacketQueue soundPackets(kQueuedSoundPackets);
    std::atomic<bool> soundFailed{false};
    std::thread producer;
    if (withSound) {
        sound.setPacketSink([&soundPackets](AVPacket* encoded) {
            ffmpeg::Packet packet(av_packet_alloc());
            if (!packet)
                return AVERROR(ENOMEM);
            // The writer reuses its own packet, so the data moves into a new one that the queue
            // can own.
            av_packet_move_ref(packet.get(), encoded);
            // A refused push becomes AVERROR_EXIT, which failSound() passes over without reporting
            // an error.
            return soundPackets.push(std::move(packet)) ? 0 : AVERROR_EXIT;
        });
        producer = std::thread([&] {
            // The flag is set before the queue is closed, so whoever finds the queue at its end
            // already sees the failure.
            if (!encodeSound(song, sound, soundFrames))
                soundFailed.store(true);
            soundPackets.close();
        });
    }
    // The producer is stopped and joined on every way out.
    const auto joinProducer = [&] {
        // Stopping comes first, so the producer is not left trying to hand over packets that
        // nobody takes. The joinable() check allows a second call and a movie without sound.
        soundPackets.stop();
        if (producer.joinable())
            producer.join();
    };
    // Declared after the producer, so it is destroyed first; destroying a thread that is still
    // joinable would end the program.
    struct Joiner {
        const std::function<void()> join;
        ~Joiner() { join(); }
    } joiner{joinProducer};

    const double soundTimeBase = withSound ? av_q2d(sound.stream()->time_base) : 0.0;
    // A sound packet that was taken from the queue but lies ahead of the picture waits here for
    // the next call.
    ffmpeg::Packet pending;
    // Sound up to `seconds` of the movie (all of it with a negative time).
    const auto writeSoundUpTo = [&](double seconds) {
        while (withSound) {
            // An empty packet means the queue has ended: a success if the sound is complete,
            // otherwise a failure the producer has already dealt with.
            if (!pending && !(pending = soundPackets.pop()))
                return !soundFailed.load();
            // With a time base of 1/44100 and the picture at 1 s, the packet at 44032 (0.998 s) is
            // written and the one at 45056 (1.022 s) waits.
            if (seconds >= 0 && double(pending->pts) * soundTimeBase > seconds)
                return true;
            if ((error = av_interleaved_write_frame(output.context(), pending.get())) < 0)
                return fail(QStringLiteral("cannot write the sound: %1").arg(ffmpeg::errorText(error)), error);
            pending.reset();
        }
        return true;
    };

    ffmpeg::Packet packet(av_packet_alloc());
    while ((error = av_read_frame(movie.get(), packet.get())) >= 0) {
        if (isCancelled())
            return false;
        if (packet->stream_index != videoIndex) {
            av_packet_unref(packet.get());
            continue;
        }
        // Decoding time rises from packet to packet, while presentation time jumps back and forth
        // when frames are reordered. A packet with neither is written without drawing in sound.
        const qint64 time = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
        if (time != AV_NOPTS_VALUE && !writeSoundUpTo(double(time) * av_q2d(videoIn->time_base)))
            return false;
        // Writing the header may have changed the output stream's time base.
        av_packet_rescale_ts(packet.get(), videoIn->time_base, videoOut->time_base);
        packet->stream_index = videoOut->index;
        // The byte position in the source file means nothing in the new one.
        packet->pos = -1;
        if ((error = av_interleaved_write_frame(output.context(), packet.get())) < 0)
            return fail(QStringLiteral("cannot write the video: %1").arg(ffmpeg::errorText(error)), error);
    }
    // The loop also ends on a read error, which must not pass for the end of the movie.
    if (error != AVERROR_EOF)
        return fail(QStringLiteral("cannot read the video: %1").arg(ffmpeg::errorText(error)), error);
    // The picture is done, so this takes the remaining sound until the producer closes the queue.
    if (!writeSoundUpTo(-1))
        return false;
    // The producer has to be finished before its result is read for the last time and the trailer
    // is written.
    joinProducer();
    if (soundFailed.load())
        return false;
    if ((error = output.writeTrailer()) < 0)
        return fail(QStringLiteral("cannot complete %1: %2").arg(path, ffmpeg::errorText(error)), error);
    return true;
}

}  // namespace platform
