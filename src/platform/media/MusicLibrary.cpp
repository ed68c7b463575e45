/*
 * Builds a song list by walking a folder tree, opening each file with an audio suffix through
 * libavformat and reading its tags and duration. The folder walk passes each path to the
 * single-file reader, which yields nothing for files without a usable audio stream, and then sorts
 * the rest. Nothing is cached, so a listing costs one file open per candidate. Callers reach a
 * library through a process-wide pointer that can replace the default one.
 */
#include "platform/media/MusicLibrary.h"

#include "platform/media/FfmpegSupport.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <atomic>

extern "C" {
#include <libavutil/dict.h>
}

namespace platform {
namespace {

// Null selects the user's own library. The pointer is not owned, so the object set here must
// outlive its use or be replaced first.
std::atomic<const MusicLibrary*> standardOverride{nullptr};

// What a music folder holds; other files are not opened at all.
const QStringList kAudioSuffixes = {QStringLiteral("*.mp3"),  QStringLiteral("*.m4a"),  QStringLiteral("*.aac"),
                                    QStringLiteral("*.flac"), QStringLiteral("*.ogg"),  QStringLiteral("*.oga"),
                                    QStringLiteral("*.opus"), QStringLiteral("*.wav"),  QStringLiteral("*.aif"),
                                    QStringLiteral("*.aiff"), QStringLiteral("*.wma"),  QStringLiteral("*.mka"),
                                    QStringLiteral("*.wv"),   QStringLiteral("*.ape"),  QStringLiteral("*.mp2")};

// The container's tag, else the audio stream's (Ogg keeps its comments there).
QString tag(const AVFormatContext* input, const AVStream* stream, const char* key)
{
    // The container's entry wins over the stream's, and an empty value counts as missing. With no
    // flags, av_dict_get matches the whole key but ignores case, so "TITLE" is found as "title".
    for (AVDictionary* dictionary : {input->metadata, stream->metadata}) {
        const AVDictionaryEntry* entry = av_dict_get(dictionary, key, nullptr, 0);
        if (entry && entry->value && *entry->value)
            return QString::fromUtf8(entry->value).trimmed();
    }
    return {};
}

}  // namespace

const MusicLibrary& MusicLibrary::standard()
{
    if (const MusicLibrary* library = standardOverride.load())
        return *library;
    // Built on the first call that finds no override, then kept for the life of the process.
    static const MusicFolderLibrary userLibrary;
    return userLibrary;
}

void MusicLibrary::setStandard(const MusicLibrary* library)
{
    standardOverride.store(library);
}

MusicFolderLibrary::MusicFolderLibrary() : m_folder(QStandardPaths::writableLocation(QStandardPaths::MusicLocation)) {}

std::optional<MediaItem> MusicFolderLibrary::readSong(const QString& path)
{
    int error = 0;
    ffmpeg::Input input = ffmpeg::openInput(path, &error);
    // The result is a stream index, or negative when there is no audio stream; a failed open takes
    // the same path out.
    const int index = input ? av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) : -1;
    if (index < 0)
        return std::nullopt;
    const AVStream* stream = input->streams[index];
    MediaItem item;
    item.title = tag(input.get(), stream, "title");
    // Only the last suffix is dropped: "01. Intro.mp3" becomes "01. Intro".
    if (item.title.isEmpty())
        item.title = QFileInfo(path).completeBaseName();
    item.artist = tag(input.get(), stream, "artist");
    // The container's duration counts in AV_TIME_BASE units (microseconds), so 183500000 gives
    // 183.5 s. The stream's counts in its own time base: 8092350 at 1/44100 is also 183.5 s. An
    // unknown duration is negative and fails both tests, leaving 0.
    if (input->duration > 0)
        item.playbackDuration = double(input->duration) / AV_TIME_BASE;
    else if (stream->duration > 0)
        item.playbackDuration = double(stream->duration) * av_q2d(stream->time_base);
    item.assetURL = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    return item;
}

QList<MediaItem> MusicFolderLibrary::songs() const
{
    QList<MediaItem> found;
    if (m_folder.isEmpty())
        return found;
    QDirIterator files(m_folder, kAudioSuffixes, QDir::Files | QDir::Readable, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        if (std::optional<MediaItem> song = readSong(files.next()))
            found.append(*song);
    }
    // Directory order is unspecified, so the path settles ties between equal titles and artists
    // and keeps the order the same from call to call.
    std::sort(found.begin(), found.end(), [](const MediaItem& a, const MediaItem& b) {
        const int byTitle = QString::localeAwareCompare(a.title.toCaseFolded(), b.title.toCaseFolded());
        if (byTitle != 0)
            return byTitle < 0;
        const int byArtist = QString::localeAwareCompare(a.artist.toCaseFolded(), b.artist.toCaseFolded());
        return byArtist != 0 ? byArtist < 0 : a.assetURL.path() < b.assetURL.path();
    });
    return found;
}

}  // namespace platform
