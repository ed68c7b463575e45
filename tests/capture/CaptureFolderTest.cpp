// The folder a new capture gets: its "ddMMyyyy_HHmmss" when free, a folder of its own
// when the disk or a stored project already has that name.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include "app/ProjectStore.h"
#include "app/store/ProjectRecord.h"
#include "app/store/ProjectStoreStack.h"
#include "capture/CaptureRecords.h"

namespace {

platform::store::ManagedObjectContext& context()
{
    return *ProjectStore::shared().managedObjectContext();
}

class CaptureFolder : public ::testing::Test {
protected:
    ~CaptureFolder() override
    {
        for (ProjectRecord* project : made)
            context().deleteObject(project);
        context().save();
        for (const QString& folder : folders)
            QDir(folder).removeRecursively();
    }
    std::optional<CaptureRecords::NewProject> capture()
    {
        platform::WriteCause cause = platform::WriteCause::Unknown;
        std::optional<CaptureRecords::NewProject> project = CaptureRecords::createProject([] { return true; }, &cause);
        if (project) {
            made.append(project->record);
            folders.append(project->folderPath);
        }
        return project;
    }
    QList<ProjectRecord*> made;
    QStringList folders;
};

TEST_F(CaptureFolder, CapturesOfOneSecondGetFoldersOfTheirOwn)
{
    // Each try starts as a new second begins; a clock that still turns to the next
    // second between the captures (a loaded machine) makes it try again.
    const auto now = [] { return QDateTime::currentDateTime().toString(QStringLiteral("ddMMyyyy_HHmmss")); };
    for (int attempt = 0; attempt < 5; ++attempt) {
        const QString previous = now();
        while (now() == previous)
            QThread::msleep(2);
        const QString second = now();
        const std::optional<CaptureRecords::NewProject> first = capture();
        const std::optional<CaptureRecords::NewProject> again = capture();
        ASSERT_TRUE(first && again);
        if (QFileInfo(first->folderPath).fileName() != second
            || now() != second)
            continue;
        EXPECT_EQ(QFileInfo(again->folderPath).fileName(), second + QStringLiteral("_2"));
        EXPECT_EQ(again->record->folderName(), second + QStringLiteral("_2"));
        EXPECT_NE(first->record->directory(), again->record->directory());

        // A stored project whose folder went from the disk still owns its name.
        QDir(again->folderPath).removeRecursively();
        const std::optional<CaptureRecords::NewProject> third = capture();
        ASSERT_TRUE(third);
        if (now() != second)
            continue;
        EXPECT_EQ(QFileInfo(third->folderPath).fileName(), second + QStringLiteral("_3"));
        return;
    }
    GTEST_SKIP() << "the clock turned between the captures every time";
}

}  // namespace
