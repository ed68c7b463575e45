/*
 * Builds a folder tree of five short generated songs before each fixture test, then scans it with
 * MusicFolderLibrary and compares the items with what was written. Expected values are listed in
 * title order, not in the order of kSongs. Damaged files and files without sound must be left out,
 * and a missing folder must give an empty list.
 */
#include "platform/media/MusicLibrary.h"
#include "support/SoundFixtures.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::MediaItem;
using platform::MusicFolderLibrary;
using testing_support::SongSpec;
using testing_support::writeSong;

// An empty title and artist mark a song written without tags.
struct TaggedSong {
    const char* file;
    const char* title;
    const char* artist;
    double seconds;
};

// One tagged song per format a music folder holds, some in sub-folders.
const TaggedSong kSongs[] = {
    {"Delta.mp3", "Delta", "Band D", 3.0},
    {"albums/Alpha.m4a", "alpha", "Band A", 2.0},
    {"albums/deep/Charlie.flac", "Charlie", "Band C", 4.0},
    {"Bravo.ogg", "Bravo", "Band B", 5.0},
    {"albums/Echo.wav", "", "", 1.5},
};

class MusicLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // mkpath creates albums along with albums/deep, so both sub-folders exist before songs are
        // written into them.
        QDir().mkpath(folder.filePath(QStringLiteral("albums/deep")));
        for (const TaggedSong& song : kSongs) {
            SongSpec spec;
            spec.seconds = song.seconds;
            spec.title = QString::fromUtf8(song.title);
            spec.artist = QString::fromUtf8(song.artist);
            ASSERT_TRUE(writeSong(folder.filePath(QString::fromUtf8(song.file)), spec));
        }
    }

    QTemporaryDir folder;
};

TEST_F(MusicLibraryTest, FindsEverySongOfTheFolderTreeWithItsTagsSortedByTitle)
{
    const QList<MediaItem> songs = MusicFolderLibrary(folder.path()).songs();
    ASSERT_EQ(songs.size(), 5);
    // Case is ignored in sorting: by character code the lower-case alpha would come last, after
    // Echo.
    const QStringList titles = {QStringLiteral("alpha"), QStringLiteral("Bravo"), QStringLiteral("Charlie"),
                                QStringLiteral("Delta"), QStringLiteral("Echo")};
    for (int i = 0; i < songs.size(); ++i)
        EXPECT_EQ(songs[i].title, titles[i]);
    EXPECT_EQ(songs[0].artist, QStringLiteral("Band A"));
    EXPECT_EQ(songs[1].artist, QStringLiteral("Band B"));  // Ogg keeps its tags on the stream
    EXPECT_EQ(songs[4].artist, QString());                 // untagged: named after its file
    EXPECT_EQ(songs[2].assetURL, QUrl::fromLocalFile(folder.filePath(QStringLiteral("albums/deep/Charlie.flac"))));
    // Lengths in the same title order. The tolerance allows for codecs that work in whole frames:
    // an MP3 frame of 1152 samples at 44.1 kHz lasts about 0.026 s.
    const double seconds[] = {2.0, 5.0, 4.0, 3.0, 1.5};
    for (int i = 0; i < songs.size(); ++i)
        EXPECT_NEAR(songs[i].playbackDuration, seconds[i], 0.06) << songs[i].title.toStdString();
}

TEST_F(MusicLibraryTest, LeavesOutFilesWithoutSoundAndDamagedFiles)
{
    QFile broken(folder.filePath(QStringLiteral("broken.mp3")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // 4000 bytes of the letter x under an .mp3 name: the suffix makes it look like a song, so its
    // content has to be read to rule it out.
    broken.write(QByteArray(4000, 'x'));
    broken.close();
    QFile notes(folder.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a song");
    notes.close();
    EXPECT_EQ(MusicFolderLibrary(folder.path()).songs().size(), 5);
    EXPECT_FALSE(MusicFolderLibrary::readSong(broken.fileName()).has_value());
}

TEST(MusicLibrary, TheStandardLibraryIsTheUsersMusicFolder)
{
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    EXPECT_EQ(MusicFolderLibrary().folder(), music);
    EXPECT_TRUE(MusicFolderLibrary(QStringLiteral("/nonexistent/folder")).songs().isEmpty());
}

}  // namespace
