#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

namespace platform {

// One song of the music library, as its file's own tags and stream give it.
struct MediaItem {
    QString title;             // the "title" tag, else the file's base name
    QString artist;            // the "artist" tag; empty when there is none
    double playbackDuration = 0;  // seconds
    QUrl assetURL;             // the file; empty for a song that cannot be read as a file
};
// The picker hands out a collection; the app uses its last item.
using MediaItemCollection = QList<MediaItem>;

// The songs the user can choose from.
class MusicLibrary {
public:
    virtual ~MusicLibrary() = default;
    // Every song, sorted by title (then artist), read afresh on each call.
    virtual QList<MediaItem> songs() const = 0;

    // The user's music library unless a test has set another; not owned.
    static const MusicLibrary& standard();
    static void setStandard(const MusicLibrary* library);
};

// The audio files under a folder and all its sub-folders. Files that libavformat
// cannot open or that hold no sound are left out.
class MusicFolderLibrary : public MusicLibrary {
public:
    // The user's Music folder (XDG_MUSIC_DIR).
    MusicFolderLibrary();
    explicit MusicFolderLibrary(QString folder) : m_folder(std::move(folder)) {}
    QList<MediaItem> songs() const override;
    QString folder() const { return m_folder; }

    // The song of one file; none when it cannot be read.
    static std::optional<MediaItem> readSong(const QString& path);

private:
    QString m_folder;
};

}  // namespace platform
