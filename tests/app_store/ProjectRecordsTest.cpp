// The app's records over a real store file: the frames of a capture in order, the
// gallery's newest-first list, a project's delete, and every clip value kept.
#include <QDateTime>
#include <QFileInfo>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <memory>

#include "SqliteProbe.h"
#include "app/store/FrameRecord.h"
#include "app/store/ProjectRecord.h"
#include "app/store/ProjectStoreStack.h"
#include "app/store/RenderedRecord.h"
#include "support/TestDirs.h"

namespace {

using store_testing::SqliteProbe;

// A fixed moment in UTC, so that order and equality do not depend on the clock or the time zone of
// the machine.
QDateTime at(qint64 msecs)
{
    return QDateTime::fromMSecsSinceEpoch(msecs, QTimeZone::utc());
}

class ProjectRecordsTest : public ::testing::Test {
protected:
    // Asks the current stack on each call, because reopen() replaces it; a reference kept across
    // reopen() would be left dangling.
    platform::store::ManagedObjectContext& context() { return *stack->managedObjectContext(); }
    void reopen()
    {
        // The old stack must go first: the assignment alone would build the new one while the old
        // still had the file. Records obtained earlier belong to the old context and have to be
        // fetched again.
        stack.reset();
        stack = std::make_unique<ProjectStoreStack>(path);
    }
    // As the capture thread makes them: the project saved at once, then each frame.
    ProjectRecord* capture(const QString& folder, qint64 start, int frames)
    {
        ProjectRecord* project = ProjectRecord::insertNew(context());
        project->setTitle(QStringLiteral("My Time Lapse"));
        project->setDirectory(QStringLiteral("Projects/") + folder);
        project->setTimestamp(at(start));
        project->setResolution(QStringLiteral("720p"));
        EXPECT_TRUE(context().save());
        // Frame i is stamped i seconds after the start: with a start of 1348993501000 the third
        // frame gets 1348993504000. The saves are checked with EXPECT because ASSERT cannot be
        // used in a function that returns a value.
        for (int i = 1; i <= frames; ++i) {
            FrameRecord* frame = FrameRecord::insertNew(context());
            frame->setFilename(QStringLiteral("Image%1.jpg").arg(i));
            frame->setFilepath(QStringLiteral("Projects/%1/Image%2.jpg").arg(folder).arg(i));
            frame->setTimestamp(at(start + i * 1000));
            frame->setProject(project);
            EXPECT_TRUE(context().save());
        }
        return project;
    }
    // Adds the row of a clip and saves it; no video or thumbnail file is written, so the paths are
    // just values to compare.
    RenderedRecord* render(ProjectRecord* project, const QString& name, qint64 when)
    {
        RenderedRecord* clip = RenderedRecord::insertNew(context());
        clip->setFilename(name + QStringLiteral(".mp4"));
        clip->setFilepath(QStringLiteral("/home/u/Library/") + project->directory() + QStringLiteral("/rendered/") +
                          name + QStringLiteral(".mp4"));
        // Built from the path set just above, so that one must be set first: Spring.mp4 gets the
        // thumbnail Spring.mp4.jpg in the same folder.
        clip->setThumbpath(clip->filepath() + QStringLiteral(".jpg"));
        clip->setQuality(QStringLiteral("bitratemedium"));
        clip->setResolution(project->resolution());
        clip->setDuration(12.34f);
        clip->setFramerate(24);
        clip->setTimestamp(at(when));
        clip->setProject(project);
        EXPECT_TRUE(context().save());
        return clip;
    }
    static QStringList filenames(const QList<FrameRecord*>& frames)
    {
        QStringList names;
        for (const FrameRecord* frame : frames)
            names.append(frame->filename());
        return names;
    }

    // The order of these three members matters: the path is made from the directory and the stack
    // from the path. Destruction runs the other way, so the stack is gone before the directory.
    testing_support::ScratchDir dir;
    QString path = dir.filePath(QStringLiteral("Morvik.sqlite"));
    std::unique_ptr<ProjectStoreStack> stack = std::make_unique<ProjectStoreStack>(path);
};

TEST_F(ProjectRecordsTest, FramesKeepCaptureOrderAcrossReopen)
{
    ProjectRecord* project = capture(QStringLiteral("30092012_142501"), 1348993501000, 3);
    const QStringList expected{"Image1.jpg", "Image2.jpg", "Image3.jpg"};
    // Checked here on the objects just made and again after reopen() on those read from the file,
    // since the two answers can come by different ways.
    EXPECT_EQ(filenames(project->frames()), expected);
    EXPECT_EQ(project->frames().front()->project(), project);
    // A thumbnail that was never set must read as no value, which differs from an empty string,
    // and must still do so after a reopen.
    EXPECT_FALSE(project->thumbpath().has_value());

    reopen();
    QList<ProjectRecord*> projects = ProjectRecord::fetchNewestFirst(context());
    ASSERT_EQ(projects.size(), 1);
    project = projects.front();
    EXPECT_EQ(filenames(project->frames()), expected);
    EXPECT_EQ(project->frames().at(2)->filepath(), QStringLiteral("Projects/30092012_142501/Image3.jpg"));
    EXPECT_EQ(project->frames().at(2)->timestamp(), at(1348993504000));
    EXPECT_FALSE(project->thumbpath().has_value());

    project->setThumbpath(QStringLiteral("Projects/30092012_142501/thumbnail.jpg"));
    ASSERT_TRUE(context().save());
    reopen();
    EXPECT_EQ(ProjectRecord::fetchNewestFirst(context()).front()->thumbpath(),
              QStringLiteral("Projects/30092012_142501/thumbnail.jpg"));
}

TEST_F(ProjectRecordsTest, ProjectsComeNewestFirst)
{
    // Captured in an order that is neither ascending nor descending, so neither the order of the
    // rows nor its reverse would pass for a sort by time.
    capture(QStringLiteral("middle"), 2000000, 0);
    capture(QStringLiteral("oldest"), 1000000, 0);
    capture(QStringLiteral("newest"), 3000000, 0);
    reopen();
    QStringList order;
    for (const ProjectRecord* project : ProjectRecord::fetchNewestFirst(context()))
        order.append(project->directory());
    EXPECT_EQ(order, QStringList({"Projects/newest", "Projects/middle", "Projects/oldest"}));
}

TEST_F(ProjectRecordsTest, PagesAndCountsAgreeWithTheWholeFetch)
{
    const int frames[] = {0, 3, 1, 2, 5, 0, 4, 2, 1};
    // The start time rounds i down to an even number, so 2 and 3 both start at 1002000 and only
    // the tie rule decides between them.
    for (int i = 0; i < 9; ++i) {
        // Two pairs share a moment: ties go by row id, newest first.
        ProjectRecord* project = capture(QStringLiteral("p%1").arg(i), 1000000 + (i / 2 * 2 == i ? i : i - 1) * 1000, frames[i]);
        // The projects get 0, 1, 2, 0, 1, 2 clips and so on, so some have none; p5 gets two, at
        // 5000050 and 5000051.
        for (int c = 0; c < i % 3; ++c)
            render(project, QStringLiteral("clip%1").arg(c), 5000000 + i * 10 + c);
    }
    // Compares pages of four with slices of the whole list. With nine projects, offset 8 gives a
    // page of one and offset 12 an empty page. The lists hold pointers, so a page must return the
    // very objects of the whole fetch, not equal copies.
    const auto check = [this](const char* when) {
        SCOPED_TRACE(when);
        const QList<ProjectRecord*> whole = ProjectRecord::fetchNewestFirst(context());
        EXPECT_EQ(ProjectRecord::countAll(context()), whole.size());
        for (qsizetype offset : {0, 2, 4, 8, 12})
            EXPECT_EQ(ProjectRecord::fetchNewestFirst(context(), offset, 4), whole.mid(offset, 4)) << offset;
    };
    // A fresh context has no frames or clips loaded yet, so the counts below cannot lean on lists
    // left from the captures.
    reopen();
    const QList<ProjectRecord*> projects = ProjectRecord::fetchNewestFirst(context(), 0, 100);
    ASSERT_EQ(projects.size(), 9);
    const std::optional<QHash<qint64, qsizetype>> clips = ProjectRecord::clipCounts(context());
    ASSERT_TRUE(clips);
    for (ProjectRecord* project : projects) {
        SCOPED_TRACE(project->directory().toStdString());
        const qsizetype counted = project->frameCount();  // before the frames are read
        EXPECT_EQ(counted, project->frames().size());
        // A project without an entry in the map counts as having no clips, hence the default of 0.
        EXPECT_EQ(clips->value(project->rowId(), 0), project->rendered().size());
        EXPECT_EQ(project->renderedCount(), project->rendered().size());
    }
    check("saved");

    // Unsaved changes are known only in memory: the answers come from there.
    reopen();
    // Project p4 was captured with five frames, so there is one to delete and others that must
    // still be counted.
    ProjectRecord* withFrames = nullptr;
    for (ProjectRecord* project : ProjectRecord::fetchNewestFirst(context(), 0, 100)) {
        if (project->directory() == QStringLiteral("Projects/p4"))
            withFrames = project;
    }
    ASSERT_TRUE(withFrames);
    const qsizetype before = withFrames->frameCount();
    ASSERT_GT(before, 0);
    // Goes through the frames of every project by time and deletes the first that belongs to p4,
    // then stops, so the count drops by exactly one. The cast is unchecked and relies on objects
    // of Frames being FrameRecord.
    for (platform::store::ManagedObject* frame : context().fetch(QStringLiteral("Frames"), {QStringLiteral("timestamp"), true})) {
        if (static_cast<FrameRecord*>(frame)->project() == withFrames) {
            context().deleteObject(frame);
            break;
        }
    }
    ProjectRecord* unsaved = ProjectRecord::insertNew(context());
    unsaved->setDirectory(QStringLiteral("Projects/unsaved"));
    // Later than every captured project, the last of which starts at 1008000, so the unsaved one
    // must lead the list.
    unsaved->setTimestamp(at(9000000));
    // With changes pending there is no map at all, which is not the same as an empty map meaning
    // no clips.
    EXPECT_FALSE(ProjectRecord::clipCounts(context()));
    EXPECT_EQ(ProjectRecord::fetchNewestFirst(context(), 0, 1), QList<ProjectRecord*>{unsaved});
    // Nothing has been saved, so the file still holds five frames for p4; the expected answer of
    // four has to take the pending delete into account.
    EXPECT_EQ(withFrames->frameCount(), before - 1);
    check("unsaved");
}

TEST(ProjectFolderName, IsTheFolderDirectlyUnderProjects)
{
    testing_support::ScratchDir dir;
    ProjectStoreStack stack(dir.filePath(QStringLiteral("Morvik.sqlite")));
    ProjectRecord* project = ProjectRecord::insertNew(*stack.managedObjectContext());
    // A name is expected only when the last folder lies directly in one called Projects. A leading
    // path and a trailing slash do not matter, while a deeper folder, another parent or a step
    // upwards gives no value.
    const struct {
        const char* directory;
        std::optional<QString> name;
    } cases[] = {
        {"Projects/24122013_101530", QStringLiteral("24122013_101530")},
        {"/home/u/.local/share/Morvik/Projects/24122013_101530/", QStringLiteral("24122013_101530")},
        {"", std::nullopt},
        {"Projects/", std::nullopt},
        {"Projects/..", std::nullopt},
        {"Projects/24122013_101530/rendered", std::nullopt},
        {"elsewhere/24122013_101530", std::nullopt},
    };
    for (const auto& c : cases) {
        // One unsaved record serves for every case, so the name must follow the directory set
        // last.
        project->setDirectory(QString::fromLatin1(c.directory));
        EXPECT_EQ(project->folderName(), c.name) << c.directory;
    }
}

TEST_F(ProjectRecordsTest, DeletingAProjectDeletesItsFramesAndClips)
{
    ProjectRecord* doomed = capture(QStringLiteral("doomed"), 1000, 3);
    render(doomed, QStringLiteral("Rendered Clip 1"), 5000);
    render(doomed, QStringLiteral("Rendered Clip 2"), 6000);
    ProjectRecord* kept = capture(QStringLiteral("kept"), 2000, 1);
    render(kept, QStringLiteral("Kept Clip"), 7000);
    // After this neither project has its frames or clips loaded, so the delete has to reach rows
    // that this context has not read.
    reopen();

    for (ProjectRecord* project : ProjectRecord::fetchNewestFirst(context())) {
        if (project->directory() == QStringLiteral("Projects/doomed"))
            context().deleteObject(project);
    }
    ASSERT_TRUE(context().save());
    SqliteProbe probe(path);
    // group_concat joins the values of all remaining rows, so a single frame left over from the
    // deleted project would change the text. The kept project shows that the delete goes no
    // further than its own rows.
    EXPECT_EQ(probe.text(QStringLiteral("SELECT group_concat(filepath) FROM Frames")),
              QStringLiteral("Projects/kept/Image1.jpg"));
    EXPECT_EQ(probe.text(QStringLiteral("SELECT group_concat(filename) FROM Rendered")),
              QStringLiteral("Kept Clip.mp4"));
    EXPECT_EQ(ProjectRecord::fetchNewestFirst(context()).size(), 1);
}

TEST_F(ProjectRecordsTest, ClipKeepsEveryValue)
{
    ProjectRecord* project = capture(QStringLiteral("p"), 1000, 1);
    RenderedRecord* clip = render(project, QStringLiteral("Spring"), 1348993501123);
    EXPECT_EQ(project->rendered(), QList<RenderedRecord*>{clip});
    EXPECT_FALSE(clip->uploadpath().has_value());
    reopen();

    ProjectRecord* reopened = ProjectRecord::fetchNewestFirst(context()).front();
    // Stops the test here if the clip was lost, as front() below needs a list that is not empty.
    ASSERT_EQ(reopened->rendered().size(), 1);
    clip = reopened->rendered().front();
    EXPECT_EQ(clip->filename(), QStringLiteral("Spring.mp4"));
    EXPECT_EQ(clip->filepath(), QStringLiteral("/home/u/Library/Projects/p/rendered/Spring.mp4"));
    EXPECT_EQ(clip->thumbpath(), QStringLiteral("/home/u/Library/Projects/p/rendered/Spring.mp4.jpg"));
    EXPECT_EQ(clip->quality(), QStringLiteral("bitratemedium"));
    EXPECT_EQ(clip->resolution(), QStringLiteral("720p"));
    // 12.34 has no exact binary form, so this exact comparison holds only if the float comes back
    // with the same bits.
    EXPECT_EQ(clip->duration(), 12.34f);
    EXPECT_EQ(clip->framerate(), 24);
    // The odd 123 milliseconds would be lost if times were kept in whole seconds.
    EXPECT_EQ(clip->timestamp().toMSecsSinceEpoch(), 1348993501123);
    EXPECT_FALSE(clip->uploadpath().has_value());
    // Compares pointers: going from the project to the clip and back must end at the same object
    // within one context.
    EXPECT_EQ(clip->project(), reopened);

    // The earlier save inserted the row; this one changes a row read back from the file, and a
    // further reopen shows that the change was stored.
    clip->setUploadpath(QStringLiteral("https://www.morvik.com/gallery/42"));
    ASSERT_TRUE(context().save());
    reopen();
    EXPECT_EQ(ProjectRecord::fetchNewestFirst(context()).front()->rendered().front()->uploadpath(),
              QStringLiteral("https://www.morvik.com/gallery/42"));
}

TEST_F(ProjectRecordsTest, StackIsBuiltOnFirstUseAndKept)
{
    // The fixture has already constructed the stack, so construction alone must not create the
    // file.
    EXPECT_FALSE(QFileInfo::exists(path));
    // What waits for the store runs once, as it opens; later, at once.
    int opened = 0;
    stack->whenOpened([&] {
        // Asks for the context from inside the callback, so it must be ready before the waiting
        // callbacks run, and asking again at that point must not start a second opening.
        EXPECT_NE(stack->managedObjectContext(), nullptr);
        ++opened;
    });
    EXPECT_EQ(opened, 0);
    platform::store::ManagedObjectContext* first = stack->managedObjectContext();
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(stack->managedObjectContext(), first);
    // Still one after two requests for the context: the callback ran at the first and was not run
    // again.
    EXPECT_EQ(opened, 1);
    stack->whenOpened([&] { ++opened; });
    EXPECT_EQ(opened, 2);
    // Compares addresses, so the stack must hand out the same coordinator and model that its
    // context works with, not a second set.
    EXPECT_EQ(&first->persistentStoreCoordinator(), stack->persistentStoreCoordinator());
    EXPECT_EQ(&stack->persistentStoreCoordinator()->managedObjectModel(), stack->managedObjectModel());
    EXPECT_EQ(stack->managedObjectModel()->name(), QStringLiteral("Morvik"));
}

}  // namespace
