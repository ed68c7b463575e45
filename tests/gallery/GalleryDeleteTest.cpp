// The two deletes the menus confirm: files first (only the ones a record may name),
// then the record with what the store's delete rule takes along, then the table.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include "GalleryFixture.h"
#include "app/AppFolders.h"
#include "app/store/FrameRecord.h"
#include "app/store/ProjectRecord.h"
#include "app/store/RenderedRecord.h"
#include "gallery/MorvikGalleryLocalController.h"
#include "gallery/MorvikGalleryLocalMenu.h"
#include "gallery/MorvikGalleryLocalProject.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/TableView.h"
#include "widgets/MorvikWidgetAlert.h"

namespace gallery_testing {
namespace {

// Adds to the gallery fixture a count of stored records and one path through menu and alert, so
// that each test deletes the way a user would and then compares files, records and table.
class GalleryDelete : public GalleryFixture {
protected:
    int storedCount(const char* entity)
    {
        // The sort key has no effect on the result, as only the number of records is used.
        return int(context().fetch(QString::fromLatin1(entity), {QStringLiteral("timestamp"), true}).size());
    }
    QString library() const { return AppFolders::applicationLibraryDirectory().toLocalFile(); }
    // Opens the menu over a header or row, asks for its delete and answers the alert.
    void confirmDelete(int style, const platform::IndexPath& at, int buttonCode)
    {
        // A project's menu opens from its section header and a clip's from its row, so the row
        // part of the index path is not used for a project.
        if (style == MorvikGalleryLocalMenu::projectStyle)
            list()->headerTouchedCallback(header(at.section));
        else
            list()->didSelectRow(*list()->table(), at);
        settle();
        // A failed ASSERT returns from this helper only; the calling test goes on to its own
        // checks.
        ASSERT_TRUE(list()->menuView());
        list()->menuView()->doWhatItDoes(MorvikGalleryLocalMenu::DeleteItem);
        settle();
        MorvikWidgetAlert* alert = onlyOpenAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->titleLabel()->text(), QStringLiteral("Confirm exclusion"));
        // The response code tells the two questions apart: 10 for a project and 11 for a clip.
        EXPECT_EQ(alert->responseCode(), style == MorvikGalleryLocalMenu::projectStyle ? 10 : 11);
        // Copied before the button is pressed, because the answer closes the alert and the tests
        // compare the text afterwards.
        lastMessage = alert->messageLabel()->text();
        // 1 presses the first button, which confirms; any other code presses the second.
        QPushButton* pressed = buttonCode == 1 ? alert->firstButton() : alert->secondButton();
        ASSERT_TRUE(pressed);
        pressed->click();
        settle();
    }
    QString lastMessage;
};

TEST_F(GalleryDelete, DeletingTheOnlyClipLeavesTheProjectNotRendered)
{
    ProjectRecord* project = addProject(QStringLiteral("Solo"), 1, 2, {clip(1, QStringLiteral("Only.mp4"), 3)});
    // Both paths are read now because the record that holds them is deleted below.
    const QString movie = project->rendered().front()->filepath();
    const QString thumb = project->rendered().front()->thumbpath();
    openGallery();
    pressRightButton(QStringLiteral("Expand"));
    settle();
    // The clip needs a visible row before its menu can be opened, hence the Expand press first.
    ASSERT_EQ(rowCount(0), 1);

    confirmDelete(MorvikGalleryLocalMenu::clipStyle, {0, 0}, 1);
    EXPECT_EQ(lastMessage, QStringLiteral("Are you sure to exclude the rendered clip named Only.mp4?"));
    EXPECT_FALSE(QFile::exists(movie));
    EXPECT_FALSE(QFile::exists(thumb));
    EXPECT_EQ(storedCount("Rendered"), 0);
    // The two frames belong to the project, not to the clip, so they stay when the clip goes.
    EXPECT_EQ(storedCount("Frames"), 2);
    EXPECT_EQ(rowCount(0), 0);
    EXPECT_EQ(header(0)->numRows(), 0);
    EXPECT_EQ(header(0)->rendered()->text(), QStringLiteral("Not rendered"));
    // The captured image lies in the project folder itself, outside what a clip delete may touch.
    EXPECT_TRUE(QFile::exists(gallery_samples::folderOf(project) + QStringLiteral("/Image1.jpg")));
}

TEST_F(GalleryDelete, OnlyTheConfirmingButtonDeletes)
{
    struct Case {
        const char* name;
        int style;
        int buttonCode;
        bool deleted;
    };
    // The order matters: both refusals run while two clips exist, and the confirmed delete comes
    // last, so the counts go 2, 2, 1 and one row is left at the end.
    const Case cases[] = {
        {"project, second button", MorvikGalleryLocalMenu::projectStyle, 2, false},
        {"clip, second button", MorvikGalleryLocalMenu::clipStyle, 2, false},
        {"clip, confirmed", MorvikGalleryLocalMenu::clipStyle, 1, true},
    };
    addProject(QStringLiteral("Keep"), 1, 1, {clip(1, QStringLiteral("A.mp4"), 1), clip(1, QStringLiteral("B.mp4"), 2)});
    openGallery();
    pressRightButton(QStringLiteral("Expand"));
    settle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each case, since the cases share one project and one open gallery.
        const int clipsBefore = storedCount("Rendered");
        confirmDelete(c.style, {0, 0}, c.buttonCode);
        EXPECT_EQ(storedCount("Projects"), 1);
        EXPECT_EQ(storedCount("Rendered"), clipsBefore - (c.deleted ? 1 : 0));
    }
    EXPECT_EQ(rowCount(0), 1);
}

TEST_F(GalleryDelete, DeletingAProjectRemovesItsFolderAndRecordsAndNothingElse)
{
    struct Case {
        const char* name;
        const char* directory;  // null: as the capture stored it
        bool folderRemoved;
        const char* logged;
    };
    // Only the first case leaves the directory as stored. The others overwrite it with one that
    // must not be removed, and name the text expected in the log; %1 stands for the sibling's
    // folder name, so the last case points the doomed project at its sibling's folder.
    const Case cases[] = {
        {"its own folder", nullptr, true, nullptr},
        {"the Projects folder itself", "Projects/", false, "names no folder directly under Projects"},
        {"an empty directory", "", false, "names no folder directly under Projects"},
        {"a path that climbs", "Projects/../Projects", false, "names no folder directly under Projects"},
        {"a folder below another project", "Projects/%1/rendered", false, "names no folder directly under Projects"},
        {"the folder another project names", "Projects/%1", false, "another project names it too"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty store, so the counts below do not depend on the cases
        // before it.
        gallery_samples::removeAllProjects(context());
        ProjectRecord* sibling = addProject(QStringLiteral("Sibling"), 2, 2, {clip(2, QStringLiteral("S.mp4"), 1)});
        ProjectRecord* doomed = addProject(QStringLiteral("Doomed"), 1, 3, {clip(1, QStringLiteral("D.mp4"), 1)});
        const QString siblingFolder = gallery_samples::folderOf(sibling);
        // Both folders are noted before the directory is overwritten, so the checks look at the
        // folder really made for the doomed project and not at the one its record names later.
        const QString doomedFolder = gallery_samples::folderOf(doomed);
        if (c.directory) {
            doomed->setDirectory(QString::fromLatin1(c.directory).arg(gallery_samples::folderName(sibling->timestamp())));
            // Saved before the gallery opens, so the delete meets the changed directory.
            context().save();
        }
        openGallery();
        ASSERT_EQ(list()->table()->numberOfSections(), 2);
        confirmDelete(MorvikGalleryLocalMenu::projectStyle, {0, 0}, 1);
        EXPECT_EQ(lastMessage, QStringLiteral("Are you sure to exclude the whole project named Doomed?"));

        // A refused directory leaves the doomed project's real folder on disk as well, since its
        // record no longer names it; the record is deleted in every case.
        EXPECT_EQ(QDir(doomedFolder).exists(), !c.folderRemoved);
        EXPECT_TRUE(QFile::exists(siblingFolder + QStringLiteral("/Image2.jpg")));
        EXPECT_TRUE(QFile::exists(siblingFolder + QStringLiteral("/rendered/S.mp4")));
        EXPECT_TRUE(QDir(library() + QStringLiteral("/Projects")).exists());
        EXPECT_EQ(storedCount("Projects"), 1);
        // The sibling has two frames and the doomed project three, so five records must drop to
        // exactly two.
        EXPECT_EQ(storedCount("Frames"), 2) << "the frames went with their project";
        EXPECT_EQ(storedCount("Rendered"), 1);
        if (c.logged) {
            EXPECT_TRUE(log.lines().join(QLatin1Char('\n')).contains(QString::fromLatin1(c.logged)));
        }
        ASSERT_EQ(list()->table()->numberOfSections(), 1);
        EXPECT_EQ(header(0)->title()->text(), QStringLiteral("Sibling"));
        // The sibling moves up from section 1 to 0, and its header must carry the new number,
        // because a touch on the header is answered by section.
        EXPECT_EQ(header(0)->section(), 0);
        // Leaves the gallery so that the next case opens a new one over its own records.
        navigation.popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(GalleryDelete, AClipStoredOutsideItsRenderedFolderKeepsThatFile)
{
    ProjectRecord* project = addProject(QStringLiteral("P"), 1, 1, {clip(1, QStringLiteral("A.mp4"), 1)});
    ProjectRecord* other = addProject(QStringLiteral("Other"), 2, 1);
    RenderedRecord* damaged = project->rendered().front();
    // A file that exists but belongs to another project, so wrongly following the stored path
    // would visibly delete it.
    const QString foreign = gallery_samples::folderOf(other) + QStringLiteral("/Image1.jpg");
    damaged->setThumbpath(foreign);
    context().save();
    openGallery();
    pressRightButton(QStringLiteral("Expand"));
    settle();
    confirmDelete(MorvikGalleryLocalMenu::clipStyle, {0, 0}, 1);
    EXPECT_TRUE(QFile::exists(foreign));
    // The refusal must be logged, as the record disappears and nothing else would tell that a file
    // was left behind.
    EXPECT_TRUE(log.lines().join(QLatin1Char('\n')).contains(QStringLiteral("not in its project's rendered folder")));
    EXPECT_EQ(storedCount("Rendered"), 0) << "the record goes all the same";
}

}  // namespace
}  // namespace gallery_testing
