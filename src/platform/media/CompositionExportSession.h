#pragma once

#include "platform/media/ExportSession.h"
#include "platform/media/MediaTime.h"

#include <atomic>
#include <optional>

namespace platform {

class AacTrackWriter;
class AudioFileReader;

// The length of a movie's first video track; none when the file holds no video.
std::optional<MediaTime> movieDuration(const QString& moviePath);

// A movie's picture with a stretch of a song laid under it from time 0.
class MovieComposition {
public:
    // The first video track of the movie, from 0 to its end; false when the movie
    // holds no video.
    bool insertVideoTrack(const QString& moviePath);
    // `duration` of the song's first audio track from `start` on; false when the song
    // cannot be opened or holds no sound. A song that ends early is followed by
    // silence.
    bool insertAudioTrack(const QString& songPath, MediaTime start, MediaTime duration);

    QString videoPath() const { return m_videoPath; }
    QString audioPath() const { return m_audioPath; }
    MediaTime audioStart() const { return m_audioStart; }
    MediaTime audioDuration() const { return m_audioDuration; }

private:
    QString m_videoPath;
    QString m_audioPath;
    MediaTime m_audioStart;
    MediaTime m_audioDuration;
};

// One linear volume ramp over a time range of the sound; before it the start
// volume, after it the end volume holds.
struct AudioMixRamp {
    float startVolume = 1.0f;
    float endVolume = 1.0f;
    MediaTime start;
    MediaTime duration;

    float volumeAt(double seconds) const;
};

// Writes a composition as one movie: the video packets copied as they are (never
// re-encoded), the sound decoded, ramped and encoded as AAC at 44100 Hz stereo, in an
// MP4 or QuickTime container. Only a few packets and one block of sound are in memory
// at any time.
class CompositionExportSession : public ExportSession {
public:
    enum class FileType { MPEG4, QuickTimeMovie };

    explicit CompositionExportSession(MovieComposition composition) : m_composition(std::move(composition)) {}

    // The container matching the movie's extension: ".mov" QuickTime, else MP4.
    static FileType fileTypeForPath(const QString& moviePath);
    void setOutputFileType(FileType type) { m_fileType = type; }
    void setShouldOptimizeForNetworkUse(bool optimize) { m_indexFirst = optimize; }
    void setAudioMix(const AudioMixRamp& ramp) { m_ramp = ramp; }
    // The export failed because the song could not be opened or decoded (changed or
    // removed after it was laid in).
    bool isSongUnreadable() const { return m_songUnreadable.load(); }

protected:
    bool write(const QString& path) override;

private:
    // Decodes, ramps and encodes `frames` of the song (silence past its end).
    bool encodeSound(AudioFileReader& song, AacTrackWriter& sound, qint64 frames);
    bool failSong(const QString& error, int code);
    bool failSound(const AacTrackWriter& sound);

    MovieComposition m_composition;
    FileType m_fileType = FileType::MPEG4;
    bool m_indexFirst = false;
    AudioMixRamp m_ramp;
    std::atomic<bool> m_songUnreadable{false};
};

}  // namespace platform
