// The gallery screen and its local list on a real store: header and row texts,
// expanding and collapsing, what a refresh adds, the empty store, the tabs and the
// right-hand buttons.
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include "GalleryFixture.h"
#include "app/store/ProjectRecord.h"
#include "app/store/RenderedRecord.h"
#include "gallery/MorvikGalleryLocalCell.h"
#include "gallery/MorvikGalleryLocalController.h"
#include "gallery/MorvikGalleryLocalProject.h"
#include "gallery/MorvikGalleryScreens.h"
#include "gallery/MorvikGalleryViewController.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/net/AsyncImageView.h"
#include "platform/ui/TableView.h"
#include "support/WaitUntil.h"

namespace gallery_testing {
namespace {

// Adds nothing to the fixture; the name groups the tests of the list.
class GalleryList : public GalleryFixture {};

TEST_F(GalleryList, HeadersShowEachProjectNewestFirst)
{
    // Added oldest first, so the order checked below has to come from sorting and not from the
    // order of insertion.
    addProject(QStringLiteral("Oldest"), 3, 0);
    addProject(QStringLiteral("One frame"), 2, 1, {clip(2, QStringLiteral("A.mp4"), 5)});
    addProject(QStringLiteral("Newest"), 1, 3, {clip(1, QStringLiteral("B.mp4"), 5), clip(1, QStringLiteral("C.mov"), 9)});
    openGallery();

    ASSERT_EQ(list()->table()->numberOfSections(), 3);
    struct Expected {
        const char* title;
        int daysAgo;
        const char* frames;
        const char* rendered;
    };
    // One is singular and other counts are plural, zero frames included, but zero clips reads "Not
    // rendered". "rendereds" is the text the header really shows.
    const Expected expected[] = {
        {"Newest", 1, "3 frames", "2 rendereds"},
        {"One frame", 2, "1 frame", "1 rendered"},
        {"Oldest", 3, "0 frames", "Not rendered"},
    };
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(expected[s].title);
        MorvikGalleryLocalProject* shown = header(s);
        ASSERT_TRUE(shown && shown->hasContent());
        EXPECT_EQ(shown->title()->text(), QString::fromLatin1(expected[s].title));
        EXPECT_EQ(shown->date()->text(), moment(expected[s].daysAgo).toString(QStringLiteral("MMM dd, yyyy HH:mm")));
        EXPECT_EQ(shown->frames()->text(), QString::fromLatin1(expected[s].frames));
        EXPECT_EQ(shown->rendered()->text(), QString::fromLatin1(expected[s].rendered));
        EXPECT_EQ(shown->section(), s);
        EXPECT_FALSE(shown->isExpanded());
        EXPECT_EQ(rowCount(s), 0);
    }
    // numRows counts the project's clips even while it is collapsed: 2 here, though the table has
    // 0 rows for the section.
    EXPECT_EQ(header(0)->numRows(), 2);
    EXPECT_EQ(rightButtonTitles(), QStringList{QStringLiteral("Expand")});
}

// A title longer than its row shows inside the row at every width, whole or ending in
// an ellipsis, with the whole title as its tooltip.
TEST_F(GalleryList, ALongTitleStaysInsideItsHeaderAtEveryWidth)
{
    const QString title = QStringLiteral("Clouds over the ridge before the evening storm");
    addProject(title, 1, 3);
    openGallery();
    // The narrow size comes again after the wide one, so a title that has had plenty of room must
    // be shortened a second time.
    for (const QSize size : {QSize(320, 480), QSize(1280, 800), QSize(320, 480)}) {
        SCOPED_TRACE(size.width());
        window.resize(size);
        settle();
        MorvikGalleryLocalProject* shown = header(0);
        ASSERT_TRUE(shown && shown->hasContent());
        const QLabel* label = shown->title();
        // The label may sit in a nested widget, so its corner is mapped into the header before the
        // two are compared. QRect::right() is the last column inside, hence width() - 1 as the
        // limit.
        const QRect inHeader(label->mapTo(shown, QPoint(0, 0)), label->size());
        EXPECT_LE(inHeader.right(), shown->width() - 1);
        // A label can lie inside the header and still cut its text off, so the width of the text
        // is measured too.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width());
        EXPECT_TRUE(label->text() == title || label->text().endsWith(QChar(0x2026))) << label->text().toStdString();
        EXPECT_EQ(label->toolTip(), title);
    }
    // The loop accepts a whole or a shortened title at any width. It leaves the window at 320
    // pixels, where the shortened form is required.
    EXPECT_EQ(header(0)->title()->text().endsWith(QChar(0x2026)), true) << "320 px cannot hold the whole title";
}

TEST_F(GalleryList, HeaderThumbnailsComeFromTheThumbnailOrTheFirstFrame)
{
    // Each sample is a copy of the one before with one more picture source taken away: first the
    // thumbnail, then the frames as well. The timestamps put them in sections 0, 1 and 2 in that
    // order.
    Project withThumb;
    withThumb.title = QStringLiteral("thumb");
    withThumb.timestamp = moment(1);
    Project firstFrame = withThumb;
    firstFrame.title = QStringLiteral("first frame");
    firstFrame.timestamp = moment(2);
    firstFrame.thumbnail = false;
    Project nothing = firstFrame;
    nothing.title = QStringLiteral("nothing");
    nothing.timestamp = moment(3);
    nothing.frames = 0;
    for (const Project& sample : {withThumb, firstFrame, nothing})
        gallery_samples::addProject(context(), sample);
    openGallery();

    EXPECT_TRUE(header(0)->thumb()->imageURL().toLocalFile().endsWith(QStringLiteral("/thumbnail.jpg")));
    EXPECT_TRUE(header(1)->thumb()->imageURL().toLocalFile().endsWith(QStringLiteral("/Image1.jpg")));
    EXPECT_TRUE(header(2)->thumb()->imageURL().isEmpty());
    // The address is there at once, but the picture is loaded in the background and has to be
    // waited for.
    ASSERT_TRUE(testing_support::waitUntil([&] { return !header(1)->thumb()->image().isNull(); }));
}

TEST_F(GalleryList, ThumbnailsDroppedWhenTheListWentComeBackWhenItIsShownAgain)
{
    addProject(QStringLiteral("Shown twice"), 1, 2, {clip(1, QStringLiteral("A.mp4"), 5)});
    openGallery();
    // Each try moves time on by one step and asks for the header again, since coming back to the
    // list may put another view in its place.
    const auto headerPicture = [this] {
        return testing_support::waitUntil([this] {
            settle(0.05);
            return header(0) && !header(0)->thumb()->image().isNull();
        });
    };
    const auto clipPicture = [this] {
        return testing_support::waitUntil([this] {
            settle(0.05);
            // cellAt also scrolls the row into view, so the wait does not depend on where the list
            // stands.
            MorvikGalleryLocalCell* cell = cellAt({0, 0});
            return cell && !cell->thumb()->image().isNull();
        });
    };
    ASSERT_TRUE(headerPicture());

    leaveAndComeBack();
    EXPECT_TRUE(headerPicture()) << "after the list was left";

    pressRightButton(QStringLiteral("Expand"));
    settle();
    ASSERT_TRUE(clipPicture());
    // Drops the pictures while the list is still on show. Collapse then removes the clip row and
    // Expand brings it back, so the row has to get its picture anew instead of showing one it had
    // kept.
    list()->cleanAllImages();
    pressRightButton(QStringLiteral("Collapse"));
    settle();
    pressRightButton(QStringLiteral("Expand"));
    settle();
    EXPECT_TRUE(clipPicture()) << "after Collapse and Expand";
    leaveAndComeBack();
    EXPECT_TRUE(clipPicture()) << "a clip row after the list was left";
    EXPECT_TRUE(headerPicture());
}

TEST_F(GalleryList, ALongListMakesTheHeadersInViewAndHandsThemOnAsItScrolls)
{
    constexpr int projects = 90;
    for (int i = 0; i < projects; ++i) {
        Project sample;
        sample.title = QStringLiteral("Project %1").arg(i);
        // Each project is a second older than the one before, so sorting newest first puts project
        // i in section i. The checks below rely on that.
        sample.timestamp = moment(1).addSecs(-i);
        sample.frames = 1;
        // Every fourth project gets a clip, so sections with and without rows are mixed all the
        // way down.
        if (i % 4 == 0)
            sample.clips = {clip(1, QStringLiteral("Clip %1.mp4").arg(i), 1)};
        gallery_samples::addProject(context(), sample);
    }
    openGallery();
    platform::TableView* table = list()->table();
    // The headers that fit, plus one for a part at the edge: a viewport five and a half rows high
    // gives 5 + 1 = 6.
    const int inView = table->viewport()->height() / MorvikGalleryLocalController::rowHeight + 1;
    ASSERT_EQ(table->numberOfSections(), projects);
    EXPECT_LE(list()->headerViews().size(), inView);

    // Steps of half a viewport overlap, so no header is jumped over on the way to the end.
    for (int y = 0; y < table->contentSize().height(); y += table->viewport()->height() / 2) {
        table->setContentOffset(QPoint(0, y), false);
        settle(0.05);
    }
    // Two more than at rest are allowed for the scrolling. A list that made a new header for each
    // section would end up with 90.
    EXPECT_LE(list()->headerViews().size(), inView + 2) << "headers are handed on, not made anew";
    // These jumps reach the end, the start and the middle, so a header that served another section
    // must have all its texts replaced. 89 and 45 leave 1 when divided by 4 and have no clip; 0
    // has one.
    for (int s : {projects - 1, 0, 45}) {
        SCOPED_TRACE(s);
        ASSERT_TRUE(header(s));
        EXPECT_EQ(header(s)->title()->text(), QStringLiteral("Project %1").arg(s));
        EXPECT_EQ(header(s)->rendered()->text(), QString::fromLatin1(s % 4 == 0 ? "1 rendered" : "Not rendered"));
        EXPECT_EQ(header(s)->frames()->text(), QStringLiteral("1 frame"));
    }

    pressRightButton(QStringLiteral("Expand"));
    settle();
    // The rows are asked of the table without scrolling, so sections whose headers are out of view
    // must have been expanded as well.
    for (int s = 0; s < projects; ++s)
        ASSERT_EQ(rowCount(s), s % 4 == 0 ? 1 : 0) << s;
    pressRightButton(QStringLiteral("Collapse"));
    settle();
    for (int s = 0; s < projects; ++s)
        ASSERT_EQ(rowCount(s), 0) << s;
    // This text in the log would mean that the table gave up inserting and deleting single rows
    // and loaded everything again.
    EXPECT_FALSE(log.contains(QStringLiteral("reloading instead")));
}

// Needs neither store nor window, so it runs without the fixture.
TEST(GalleryDates, MonthNamesAreInTheUsersLanguage)
{
    // A default-made QLocale is a copy of the current default, which is what gets put back. The
    // default holds for the whole process, so it is restored before the result is checked.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString shown = MorvikGalleryLocalController::formattedDate(QDateTime(QDate(2013, 10, 24), QTime(10, 15)));
    QLocale::setDefault(before);
    EXPECT_EQ(shown, QStringLiteral("Okt. 24, 2013 10:15"));
}

TEST_F(GalleryList, ClipRowsShowTheirTextsNewestFirst)
{
    // The clips are added at minutes 5, 9 and 7, so neither keeping nor reversing the order of
    // insertion would give the expected 9, 7, 5.
    addProject(QStringLiteral("Clips"), 1, 2,
               {clip(1, QStringLiteral("Morning.mp4"), 5, 4.5f, 24),
                clip(1, QStringLiteral("Evening.mov"), 9, 12.25f, 30, QStringLiteral("https://gallery.test/gallery/7")),
                clip(1, QStringLiteral("Noon.mp4"), 7, 0.0f, 1)});
    openGallery();
    pressRightButton(QStringLiteral("Expand"));
    settle();

    ASSERT_EQ(rowCount(0), 3);
    struct Expected {
        const char* title;
        const char* duration;
        const char* fps;
        const char* published;
        int minutes;
    };
    // The title is the file name without its extension, and the duration has two decimals even at
    // zero. A clip counts as published when it has an upload path, which is why Evening alone
    // does.
    const Expected expected[] = {
        {"Evening", "12.25 secs", "30 fps", "Published", 9},
        {"Noon", "0.00 secs", "1 fps", "Not published", 7},
        {"Morning", "4.50 secs", "24 fps", "Not published", 5},
    };
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(expected[row].title);
        MorvikGalleryLocalCell* cell = cellAt({0, row});
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->title()->text(), QString::fromLatin1(expected[row].title));
        EXPECT_EQ(cell->duration()->text(), QString::fromLatin1(expected[row].duration));
        EXPECT_EQ(cell->fps()->text(), QString::fromLatin1(expected[row].fps));
        EXPECT_EQ(cell->published()->text(), QString::fromLatin1(expected[row].published));
        EXPECT_EQ(cell->date()->text(), moment(1, expected[row].minutes).toString(QStringLiteral("MMM dd, yyyy HH:mm")));
        // The row shows a still picture, not the clip file itself, so the address ends in .jpg for
        // .mp4 and .mov alike.
        EXPECT_TRUE(cell->thumb()->imageURL().toLocalFile().endsWith(QStringLiteral(".jpg")));
        // The cell is widened by 9 on each side: x goes from 0 to -9 and the width from 360 to 360
        // + 2 * 9 = 378, while y and height stay as they are.
        EXPECT_EQ(cell->frameForRow(QRect(0, 84, 360, 84)), QRect(-9, 84, 378, 84));
    }
}

TEST_F(GalleryList, ExpandAndCollapseInsertAndDeleteExactlyTheClipRows)
{
    // More projects than fit the window, so the last ones have no header view yet.
    for (int day = 12; day >= 1; --day) {
        QList<Clip> clips;
        // The remainder by 3 gives 0, 1 or 2 clips: day 12 has none, day 11 has two and day 10 has
        // one. Expanding must therefore cope with empty sections between full ones.
        for (int c = 0; c < day % 3; ++c)
            clips.append(clip(day, QStringLiteral("Clip%1.mp4").arg(c), c + 1));
        addProject(QStringLiteral("Day %1").arg(day), day, 1, clips);
    }
    openGallery();
    const int inView = list()->table()->viewport()->height() / MorvikGalleryLocalController::rowHeight + 1;
    EXPECT_LE(list()->headerViews().size(), inView) << "only the headers in view are made";

    pressRightButton(QStringLiteral("Expand"));
    settle();
    EXPECT_EQ(rightButtonTitles(), QStringList{QStringLiteral("Collapse")});
    // The mode is written to the user defaults as well, so it outlasts the screen.
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey(QStringLiteral("galleryexpanded")));
    for (int s = 0; s < 12; ++s) {
        SCOPED_TRACE(s);
        // header scrolls to sections further down, so headers first made after the button was
        // pressed must come expanded too.
        EXPECT_TRUE(header(s)->isExpanded());
        EXPECT_EQ(rowCount(s), (s + 1) % 3);  // section s is day s + 1
    }
    pressRightButton(QStringLiteral("Collapse"));
    settle();
    EXPECT_EQ(rightButtonTitles(), QStringList{QStringLiteral("Expand")});
    EXPECT_FALSE(platform::UserDefaults::standard().boolForKey(QStringLiteral("galleryexpanded")));
    for (int s = 0; s < 12; ++s)
        EXPECT_EQ(rowCount(s), 0) << s;
    // On failure the whole log is printed, which shows what led up to the reload.
    EXPECT_FALSE(log.contains(QStringLiteral("reloading instead"))) << log.lines().join(QLatin1Char('\n')).toStdString();
}

TEST_F(GalleryList, TheFirstSlideInBringsTheStoredModeAndLaterHeadersComeCollapsed)
{
    // Stored before the screen is made, since the fixture's constructor has just removed the key.
    platform::UserDefaults::standard().setBool(true, QStringLiteral("galleryexpanded"));
    addProject(QStringLiteral("Shown"), 1, 1, {clip(1, QStringLiteral("A.mp4"), 1)});
    // openGallery is not used here because its settle would run past the slide-in. A single step
    // of 0.05 seconds leaves the header on its way in.
    gallery = new MorvikGalleryViewController;
    navigation.pushViewController(gallery, false);
    clock.advance(0.05);
    QCoreApplication::processEvents();
    EXPECT_TRUE(header(0)->isSlidingIn());
    // The stored mode is already expanded, yet the header stays collapsed while it moves.
    EXPECT_FALSE(header(0)->isExpanded());
    settle();
    EXPECT_TRUE(header(0)->isExpanded()) << "expanded mode taken at the end of the slide-in";
    EXPECT_EQ(header(0)->y(), 0);
    EXPECT_EQ(rowCount(0), 1);

    // Zero days ago is newer than "Shown", so the new project takes section 0 and header(0) below
    // is a different project from the one above.
    addProject(QStringLiteral("New"), 0, 1, {clip(0, QStringLiteral("B.mp4"), 1)});
    leaveAndComeBack();
    EXPECT_FALSE(header(0)->isSlidingIn());
    EXPECT_FALSE(header(0)->isExpanded()) << "after the first slide-in a new header comes collapsed";
    EXPECT_EQ(rowCount(0), 0);
}

TEST_F(GalleryList, ANewProjectAndANewClipComeFirstWithoutAReload)
{
    // The record is kept so that a second clip can be added to the same project later.
    ProjectRecord* older = addProject(QStringLiteral("Older"), 5, 1, {clip(5, QStringLiteral("First.mp4"), 1)});
    openGallery();
    pressRightButton(QStringLiteral("Expand"));
    settle();
    MorvikGalleryLocalProject* olderHeader = header(0);
    ASSERT_EQ(rowCount(0), 1);

    // Both changes reach the store while the list exists, so coming back has to merge a new
    // section and a new row into what is already shown.
    addProject(QStringLiteral("Newer"), 1, 2);
    gallery_samples::addClip(context(), older, clip(5, QStringLiteral("Second.mp4"), 30));
    leaveAndComeBack();

    ASSERT_EQ(list()->table()->numberOfSections(), 2);
    // One section more than before: 2 now against 1 then.
    EXPECT_TRUE(log.contains(QStringLiteral("Section Diff 1")));
    EXPECT_EQ(header(0)->title()->text(), QStringLiteral("Newer"));
    // Comparing pointers shows that the header moved from section 0 to 1 and was not made again.
    // Its section number and clip count must follow, or a touch on it would act on the wrong
    // project.
    EXPECT_EQ(header(1), olderHeader) << "the older project keeps its header";
    EXPECT_EQ(header(1)->section(), 1);
    EXPECT_EQ(header(1)->rendered()->text(), QStringLiteral("2 rendereds"));
    // The project was expanded before the change, so the new clip appears as a row at once. At
    // minute 30 it goes ahead of the one at minute 1.
    ASSERT_EQ(rowCount(1), 2);
    EXPECT_EQ(cellAt({1, 0})->title()->text(), QStringLiteral("Second"));
    EXPECT_EQ(cellAt({1, 1})->title()->text(), QStringLiteral("First"));
    EXPECT_FALSE(log.contains(QStringLiteral("reloading instead")));
}

TEST_F(GalleryList, AnEmptyStoreFadesInItsMessageAndShowsNoButtons)
{
    openGallery();
    EXPECT_EQ(list()->table()->numberOfSections(), 0);
    EXPECT_EQ(list()->messageLabel()->text(),
              QStringLiteral("There are no personal projects yet, you can watch clips from other users or start your "
                             "own from home screen."));
    EXPECT_TRUE(rightButtonTitles().isEmpty());
    // Leaving and returning to a store that is still empty must not lose the message.
    leaveAndComeBack();
    EXPECT_FALSE(list()->messageLabel()->text().isEmpty());

    // A project without clips is enough to take the message away.
    addProject(QStringLiteral("Later"), 1, 1);
    leaveAndComeBack();
    EXPECT_TRUE(list()->messageLabel()->text().isEmpty());
}

TEST_F(GalleryList, ProjectsWithoutClipsShowNoButton)
{
    // One project has a frame and the other has nothing, but neither has a clip. With no rows to
    // show there is nothing to expand, so the button is left out.
    addProject(QStringLiteral("A"), 1, 1);
    addProject(QStringLiteral("B"), 2, 0);
    openGallery();
    EXPECT_TRUE(log.contains(QStringLiteral("Remove notification")));
    EXPECT_TRUE(rightButtonTitles().isEmpty());
    EXPECT_EQ(header(1)->rendered()->text(), QStringLiteral("Not rendered"));
}

TEST_F(GalleryList, TabsShowOneListAtATimeAndTheLastOneComesBack)
{
    // Without a clip the local tab has no right-hand buttons, so any button seen later must come
    // from the online tab.
    addProject(QStringLiteral("No clip"), 1, 1);
    openGallery();
    EXPECT_TRUE(gallery->tabMyGallery()->isChecked());
    platform::ViewController* local = MorvikGalleryViewController::localController();

    gallery->tabSelectedHandler(gallery->tabOnlineGallery());
    settle();
    EXPECT_TRUE(gallery->tabOnlineGallery()->isChecked());
    EXPECT_FALSE(gallery->tabMyGallery()->isChecked());
    // The refresh button has no text, so the fixture lists it by its object name.
    EXPECT_EQ(rightButtonTitles(), (QStringList{QStringLiteral("refreshButton"), QStringLiteral("Sort")}));
    platform::ViewController* online = MorvikGalleryViewController::onlineController();
    ASSERT_TRUE(online);
    // The gallery is the parent of the controller on show, and the other one is left without a
    // parent. That keeps the hidden list from being deleted along with the screen.
    EXPECT_EQ(online->parent(), gallery);
    EXPECT_EQ(local->parent(), nullptr);
    EXPECT_EQ(gallery->tabContainer()->children().count(online->view()), 1);

    // Choosing the tab that is already open must not put its view into the container a second
    // time.
    gallery->tabSelectedHandler(gallery->tabOnlineGallery());
    EXPECT_EQ(gallery->tabContainer()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).count(online->view()), 1);

    // The pop and settle do away with the old screen. The controllers are kept outside it, so the
    // next visit must return the very same online controller.
    navigation.popToRootViewControllerAnimated(false);
    settle();
    openGallery();
    EXPECT_TRUE(gallery->tabOnlineGallery()->isChecked()) << "the next visit opens on the tab shown last";
    EXPECT_EQ(MorvikGalleryViewController::onlineController(), online);

    gallery->tabSelectedHandler(gallery->tabMyGallery());
    settle();
    EXPECT_EQ(MorvikGalleryViewController::localController(), local);
    EXPECT_TRUE(rightButtonTitles().isEmpty()) << "Refresh and Sort go; no project has a clip";
}

TEST_F(GalleryList, BackGoesHomeAndNewCaptureOpensTheCaptureScreen)
{
    openGallery();
    gallery->createNewProject();
    settle();
    // The class is compared by its meta-object name, so the test does not need the capture
    // screen's header.
    EXPECT_STREQ(navigation.topViewController()->metaObject()->className(), "MorvikCaptureViewController");
    navigation.popViewControllerAnimated(false);
    settle();
    gallery->backButtonHandler();
    settle();
    // One controller left means that only the plain root screen is on the stack.
    EXPECT_EQ(navigation.viewControllers().size(), 1);
}

}  // namespace
}  // namespace gallery_testing

namespace gallery_testing {
namespace {

// The namespaces are opened again here; an unnamed namespace is the same one throughout a source
// file, so GalleryList is still visible.
TEST_F(GalleryList, EveryControlStaysInsideTheSmallestWindowEitherWay)
{
    addProject(QStringLiteral("A project with a rather long title for a small window"), 1, 1,
               {clip(1, QStringLiteral("A.mp4"), 1)});
    openGallery();
    // The smallest size upright, then on its side, then the size the fixture starts with.
    for (const QSize size : {QSize(320, 480), QSize(480, 320), QSize(360, 640)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        window.resize(size);
        settle();
        const QRect inside = gallery->view()->rect();
        // If the layout needed more room than the window has, the view would come out larger than
        // the size asked for, and the checks against its rectangle would prove nothing.
        EXPECT_EQ(inside.size(), size);
        // The tabs are typed as abstract buttons, so the search for push buttons might not find
        // them. A tab that is found again is just checked twice.
        QList<QWidget*> controls{gallery->tabMyGallery(), gallery->tabOnlineGallery()};
        for (QPushButton* button : gallery->view()->findChildren<QPushButton*>())
            controls.append(button);
        for (QWidget* control : controls) {
            // Controls sit in different parents, so their positions are mapped into the gallery's
            // view before they are compared.
            const QRect at(control->mapTo(gallery->view(), QPoint()), control->size());
            EXPECT_TRUE(inside.contains(at)) << control->objectName().toStdString();
        }
        EXPECT_GT(list()->table()->viewport()->height(), MorvikGalleryLocalController::rowHeight)
            << "room for at least one header";
    }
}

}  // namespace
}  // namespace gallery_testing
