/*
 * Checks where AppFolders puts the library and documents folders and how it rebuilds a file URL
 * from a stored path. The parameterized cases compare each URL with the library folder, and use
 * the captured log to tell a resolved path from a refused one. The two plain tests show the
 * contrast between the folders: the library URL is one lasting object, while the documents folder
 * follows the environment.
 */
#include "app/AppFolders.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>

namespace {

QString library()
{
    return AppFolders::applicationLibraryDirectory().toLocalFile();
}

struct StoredPathCase {
    const char* storedPath;
    const char* expectedUnderLibrary;  // null: no URL
};

class FileURLInLibrary : public ::testing::TestWithParam<StoredPathCase> {};

TEST_P(FileURLInLibrary, ResolvesFromTheFirstProjectsFolder)
{
    const StoredPathCase c = GetParam();
    // Created before the call, so that it is listening when the message is logged.
    platform::LogCapture log;
    const QUrl url = AppFolders::fileURLInLibrary(QString::fromUtf8(c.storedPath));
    if (c.expectedUnderLibrary) {
        ASSERT_TRUE(url.isLocalFile());
        // The expected paths have no leading slash, so this also requires the library path to end
        // in one.
        EXPECT_EQ(url.toLocalFile(), library() + QString::fromUtf8(c.expectedUnderLibrary));
        EXPECT_FALSE(log.contains(QStringLiteral("file not found")));
    } else {
        EXPECT_TRUE(url.isEmpty());
        EXPECT_TRUE(log.contains(QStringLiteral("file not found")));
    }
}

// Whatever precedes the first "Projects/" is dropped and a later one is kept, as with
// "/a/Projects/b/Projects/c.jpg". "/Library/Projects" has nothing after the folder name and gives
// no URL. Nor does "Projects/x/../../Morvik.sqlite", whose two steps up lead out of the projects
// folder.
INSTANTIATE_TEST_SUITE_P(
    StoredPaths, FileURLInLibrary,
    ::testing::Values(
        StoredPathCase{"Projects/30092012_142501/Image1.jpg", "Projects/30092012_142501/Image1.jpg"},
        StoredPathCase{"/var/old-container/Library/Projects/x/rendered/a.mp4", "Projects/x/rendered/a.mp4"},
        StoredPathCase{"/a/Projects/b/Projects/c.jpg", "Projects/b/Projects/c.jpg"},
        StoredPathCase{"Projects/a b/My Time Lapse 2.mov", "Projects/a b/My Time Lapse 2.mov"},
        StoredPathCase{"Projects/x//Image3.jpg", "Projects/x/Image3.jpg"},
        StoredPathCase{"/Library/Projects", nullptr},
        StoredPathCase{"rendered/a.mp4", nullptr},
        StoredPathCase{"", nullptr},
        StoredPathCase{"Projects/../../etc/passwd", nullptr},
        StoredPathCase{"Projects/x/../../Morvik.sqlite", nullptr}));

TEST(AppFolders, LibraryIsTheAppDataFolderLookedUpOnce)
{
    const QUrl& first = AppFolders::applicationLibraryDirectory();
    // Compares addresses, not values: equal URLs in two separate objects would fail.
    EXPECT_EQ(&first, &AppFolders::applicationLibraryDirectory());
    EXPECT_EQ(QDir(first.toLocalFile()).absolutePath(),
              QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).absolutePath());
    EXPECT_TRUE(QDir(first.toLocalFile()).exists());
}

TEST(AppFolders, DocumentsFollowsTheUserFolderOnEveryCall)
{
    const QString before = AppFolders::applicationDocumentsDirectory().toLocalFile();
    const QByteArray home = qgetenv("HOME");
    const QString otherHome = QString::fromUtf8(home) + QStringLiteral("/elsewhere");
    QDir().mkpath(otherHome + QStringLiteral("/Documents"));
    qputenv("HOME", otherHome.toUtf8());
    const QString after = AppFolders::applicationDocumentsDirectory().toLocalFile();
    // HOME belongs to the whole process, so it is put back before the checks.
    qputenv("HOME", home);
    EXPECT_NE(before, after);
    EXPECT_TRUE(after.startsWith(otherHome));
}

}  // namespace
