// The photo library: what it takes, and copies that never replace a file.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "RenderFixture.h"
#include "platform/media/MovieWriter.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/media/PixelBuffer.h"
#include "support/QtPrinters.h"
#include "support/TestDirs.h"

namespace {

using render_testing::waitUntil;
namespace PhotoLibrary = platform::PhotoLibrary;

// The tests write small real movies into a scratch folder, hand them to PhotoLibrary and compare
// the exact contents of the album folder afterwards. A save reports through a callback, which the
// fixture's save turns into a return value: an empty string for success, otherwise the error. The
// album lies outside the scratch folder and is shared by all the tests, so it is removed after
// each one.
QString writeMovie(const QString& path, int frames)
{
    platform::MovieWriter writer(path, platform::MovieWriter::FileType::MPEG4);
    writer.addVideoInput(32, 32);
    EXPECT_TRUE(writer.startWriting());
    for (int i = 0; i < frames; ++i)
        EXPECT_TRUE(writer.appendPixelBuffer(platform::PixelBuffer(32, 32), platform::mediaTimeMake(i, 10)));
    EXPECT_TRUE(writer.finishWriting());
    return path;
}

class PhotoLibraryTest : public ::testing::Test {
protected:
    void TearDown() override { QDir(PhotoLibrary::albumPath()).removeRecursively(); }

    QString save(const QString& path)
    {
        // Success is an empty string, so a different value has to mean that no answer has come
        // yet.
        QString result = QStringLiteral("pending");
        // The callback writes into a local variable, so save must not return before it has run.
        PhotoLibrary::saveVideoToSavedPhotosAlbum(path, nullptr, [&](const QString& error) { result = error; });
        EXPECT_TRUE(waitUntil([&] { return result != QStringLiteral("pending"); }));
        return result;
    }

    testing_support::ScratchDir dir;
};

TEST_F(PhotoLibraryTest, TheAlbumIsTheMorvikFolderOfTheVideosFolder)
{
    EXPECT_EQ(PhotoLibrary::albumPath(),
              QStandardPaths::writableLocation(QStandardPaths::MoviesLocation) + QStringLiteral("/Morvik"));
}

TEST_F(PhotoLibraryTest, TakesOnlyFilesHoldingH264Video)
{
    EXPECT_TRUE(PhotoLibrary::isVideoCompatibleWithSavedPhotosAlbum(writeMovie(dir.filePath(QStringLiteral("a.mp4")), 2)));
    // The name ends in .mp4 like a real movie, so only the contents can give it away.
    QFile text(dir.filePath(QStringLiteral("b.mp4")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no movie here");
    // Closed first, so that the text is on disk when the check reads the file.
    text.close();
    EXPECT_FALSE(PhotoLibrary::isVideoCompatibleWithSavedPhotosAlbum(text.fileName()));
    EXPECT_FALSE(PhotoLibrary::isVideoCompatibleWithSavedPhotosAlbum(dir.filePath(QStringLiteral("missing.mp4"))));
}

TEST_F(PhotoLibraryTest, CopiesUnderAFreeNameAndKeepsWhatIsThere)
{
    const QString movie = writeMovie(dir.filePath(QStringLiteral("Rendered Clip.mp4")), 2);
    // The folder may not exist before the first save, and the user's file has to be there ahead of
    // it.
    QDir().mkpath(PhotoLibrary::albumPath());
    QFile mine(QDir(PhotoLibrary::albumPath()).filePath(QStringLiteral("Rendered Clip.mp4")));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("the user's own file");
    mine.close();

    EXPECT_EQ(save(movie), QString());
    EXPECT_EQ(save(movie), QString());
    const QDir album(PhotoLibrary::albumPath());
    // Hidden files are listed too, so a partial copy left behind would show. A space sorts before
    // a dot, which puts the numbered copies ahead of the plain name.
    EXPECT_EQ(album.entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("Rendered Clip 1.mp4"), QStringLiteral("Rendered Clip 2.mp4"),
                           QStringLiteral("Rendered Clip.mp4")}));
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), QByteArray("the user's own file"));
    // The free name holds a complete movie, not just a reserved file.
    EXPECT_TRUE(PhotoLibrary::isVideoCompatibleWithSavedPhotosAlbum(album.filePath(QStringLiteral("Rendered Clip 1.mp4"))));
}

TEST_F(PhotoLibraryTest, ACopyRemovesWhatAKilledCopyLeftAndNothingElse)
{
    QProcess gone;
    gone.start(QStringLiteral("true"));
    ASSERT_TRUE(gone.waitForStarted());
    // Read while the process is still known as running, because QProcess gives 0 once it has
    // finished. After the wait below the number stands for a process that has ended.
    const qint64 deadPid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    const qint64 ownPid = QCoreApplication::applicationPid();

    QDir().mkpath(PhotoLibrary::albumPath());
    const QDir album(PhotoLibrary::albumPath());
    // Of these four only the first names a process that is gone. The second belongs to this
    // running test, the third is not hidden, and the fourth carries no process number.
    const QStringList present{QStringLiteral(".Clip.mp4.%1-1.part").arg(deadPid),
                              QStringLiteral(".Clip.mp4.%1-7.part").arg(ownPid), QStringLiteral("Notes.part"),
                              QStringLiteral(".Clip.mp4.part")};
    for (const QString& name : present) {
        QFile file(album.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // No separate call tidies the album: an ordinary save removes the leftover on its way.
    EXPECT_EQ(save(writeMovie(dir.filePath(QStringLiteral("Rendered Clip.mp4")), 2)), QString());
    QStringList expected{QStringLiteral(".Clip.mp4.%1-7.part").arg(ownPid), QStringLiteral(".Clip.mp4.part"),
                         QStringLiteral("Notes.part"), QStringLiteral("Rendered Clip.mp4")};
    expected.sort();
    EXPECT_EQ(album.entryList(QDir::Files | QDir::Hidden, QDir::Name), expected)
        << "only the partial copy of a process that has gone is removed";
}

TEST_F(PhotoLibraryTest, AMissingMovieIsReportedAndLeavesNothing)
{
    const QString error = save(dir.filePath(QStringLiteral("gone.mp4")));
    EXPECT_FALSE(error.isEmpty());
    // An album that was never created lists as empty too, so this holds whether or not the failed
    // save made the folder.
    EXPECT_TRUE(QDir(PhotoLibrary::albumPath()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

}  // namespace
