// A zero-byte store file: made into a new store at once in a data folder without
// projects, but left as it is beside project folders until the first save, with the
// user told that the store is empty and the folders are kept.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "SqliteProbe.h"
#include "app/store/ProjectRecord.h"
#include "app/store/ProjectStoreStack.h"
#include "support/QtPrinters.h"
#include "support/TestDirs.h"

namespace {

using Notice = ProjectStoreStack::StoreNotice;
using store_testing::SqliteProbe;

// One call of the notice with its arguments, kept so that the test can check afterwards how often
// it came and what it said.
struct Told {
    Notice notice;
    QString storePath;
};

TEST(EmptyStoreFileTest, IsANewStoreOnlyWhereNoProjectWasCaptured)
{
    const struct {
        const char* name;
        bool projectFolder;
    } cases[] = {{"a new data folder", false}, {"project folders beside it", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::ScratchDir library;
        const QString path = library.filePath(QStringLiteral("Morvik.sqlite"));
        const QString frame = library.filePath(QStringLiteral("Projects/30092012_142501/Image1.jpg"));
        // Projects exists in both cases, so an empty Projects folder does not count as captured
        // work; what differs is the capture folder with a frame inside it.
        ASSERT_TRUE(QDir().mkpath(library.filePath(QStringLiteral("Projects"))));
        if (c.projectFolder) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(frame).absolutePath()));
            QFile file(frame);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("jpeg") == 4);
        }
        // Opening for writing creates the file with no bytes. The temporary QFile closes it at the
        // end of the statement, before the stack looks at it.
        QFile(path).open(QIODevice::WriteOnly);
        // Listed once the store file exists, so a later difference can only come from what the
        // stack adds or removes.
        const QStringList before = QDir(library.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        QList<Told> told;
        {
            ProjectStoreStack stack(path);
            // Set before the context is first asked for, because that call opens the store and the
            // notice is expected by then. The list is declared outside the block, so it outlives
            // the stack that refers to it.
            stack.setStoreNotice([&told](Notice notice, const QString& storePath) { told.append({notice, storePath}); });
            platform::store::ManagedObjectContext& context = *stack.managedObjectContext();
            EXPECT_TRUE(ProjectRecord::fetchNewestFirst(context).isEmpty());
            if (!c.projectFolder) {
                EXPECT_TRUE(told.isEmpty());
                EXPECT_GT(QFileInfo(path).size(), 0) << "a new store is made at once";
                continue;
            }
            ASSERT_EQ(told.size(), 1);
            EXPECT_EQ(told[0].notice, Notice::EmptyBesideProjects);
            EXPECT_EQ(told[0].storePath, path);
            EXPECT_EQ(QFileInfo(path).size(), 0) << "nothing written before the user acts";
            EXPECT_EQ(QDir(library.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before)
                << "no journal made beside it";

            // The user's first change gives the file its schema and is kept.
            ProjectRecord* project = ProjectRecord::insertNew(context);
            project->setTitle(QStringLiteral("My Time Lapse"));
            project->setDirectory(QStringLiteral("Projects/19122026_080000"));
            project->setTimestamp(QDateTime::currentDateTime());
            project->setResolution(QStringLiteral("720p"));
            QString error;
            ASSERT_TRUE(context.save(&error)) << error.toStdString();
        }
        if (!c.projectFolder)
            continue;
        // The stack is gone by now, so the count comes from the file and not from objects in
        // memory.
        EXPECT_EQ(SqliteProbe(path).number(QStringLiteral("SELECT COUNT(*) FROM Projects")), 1);
        EXPECT_TRUE(QFileInfo::exists(frame)) << "the project folder is kept";
        ProjectStoreStack reopened(path);
        bool toldAgain = false;
        reopened.setStoreNotice([&toldAgain](Notice, const QString&) { toldAgain = true; });
        // This fetch makes the stack open the store; without it the check below would pass with
        // nothing opened. The file now holds a schema and a project, so the same folder beside it
        // no longer causes a notice.
        EXPECT_EQ(ProjectRecord::fetchNewestFirst(*reopened.managedObjectContext()).size(), 1);
        EXPECT_FALSE(toldAgain);
    }
}

}  // namespace
