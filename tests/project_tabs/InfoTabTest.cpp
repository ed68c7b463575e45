// The info tab: the frame line with its span formats, the resolution line, the title
// stored when its edit ends, the edit icon, the folder size from a worker, and Loop.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include "../project/ProjectFixture.h"
#include "app/AppFolders.h"
#include "app/store/FrameRecord.h"
#include "app/store/ProjectRecord.h"
#include "app/store/ProjectStoreStack.h"
#include "project/MorvikInfoTexts.h"
#include "project/MorvikInfoViewController.h"
#include "support/WaitUntil.h"

namespace project_testing {
namespace {

using Screen = MorvikProjectViewController;

// Adds to the project fixture a typed way to the info tab, control over the time the frames span,
// and the right edge of a widget for checking rows laid out piece by piece.
class InfoTabTest : public ProjectFixture {
protected:
    // Looks the tab up on every call and gives null when the shown content is of another type, so
    // call it after the tab has been opened.
    MorvikInfoViewController* infoTab() { return qobject_cast<MorvikInfoViewController*>(screen->contentController()); }
    // The project's frames spread over `seconds` from the first to the last.
    void spanFrames(double seconds)
    {
        // Needs at least two frames, because the step divides by the count less one. Three frames
        // over 90 seconds land at 0, 45 and 90.
        const QList<FrameRecord*> frames = project->frames();
        const QDateTime first = QDateTime::fromString(QStringLiteral("2026-06-01T10:00:00"), Qt::ISODate);
        for (qsizetype i = 0; i < frames.size(); ++i)
            frames.at(i)->setTimestamp(first.addMSecs(qint64(seconds * 1000.0 * double(i) / double(frames.size() - 1))));
    }
    static int rightOf(const QWidget* widget) { return widget->x() + widget->width(); }
};

TEST_F(InfoTabTest, TheFrameLineCountsFramesAndTheSpanInItsFormat)
{
    // The limits belong to the smaller unit: exactly 60 and exactly 3600 still read as seconds.
    // Smaller remainders are dropped, so 7322 seconds, which is 2 h 2 min 2 s, shows as "2h 2min",
    // and 59.4 shows as 59.
    const struct {
        double seconds;
        const char* span;
    } cases[] = {
        {90.0, "1min 30secs"},   {60.0, "60 secs"},      {3600.0, "3600 secs"},
        {5400.0, "1h 30min"},    {59.4, "59 secs"},      {7322.0, "2h 2min"},
    };
    makeProject(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.span);
        spanFrames(c.seconds);
        open();
        MorvikInfoViewController* tab = infoTab();
        // Stops here if another tab is shown, before the pointer is used.
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->framesLabel()->text(), QStringLiteral("3"));
        EXPECT_EQ(tab->midLabel()->text(), QStringLiteral("frames in"));
        EXPECT_EQ(tab->timeLabel()->text(), QString::fromLatin1(c.span));
        // One after the other, never overlapping.
        EXPECT_EQ(tab->midLabel()->x(), rightOf(tab->framesLabel()) + 5);
        EXPECT_EQ(tab->timeLabel()->x(), rightOf(tab->midLabel()) + 3);
    }
}

TEST_F(InfoTabTest, OneFrameReadsFrameInAndNoFramesKeepTheShippedTexts)
{
    makeProject(1);
    open();
    EXPECT_EQ(infoTab()->framesLabel()->text(), QStringLiteral("1"));
    EXPECT_EQ(infoTab()->midLabel()->text(), QStringLiteral("frame in"));
    EXPECT_EQ(infoTab()->timeLabel()->text(), QStringLiteral("0 secs"));

    // Zero takes the plural, unlike one, and with no first and last frame the span stays at "0
    // secs".
    makeProject(0);
    open();
    EXPECT_EQ(infoTab()->framesLabel()->text(), QStringLiteral("0"));
    EXPECT_EQ(infoTab()->midLabel()->text(), QStringLiteral("frames in"));
    EXPECT_EQ(infoTab()->timeLabel()->text(), QStringLiteral("0 secs"));
}

TEST_F(InfoTabTest, TheResolutionLineShowsFullSensorAndPlacesItsPiecesInTurn)
{
    makeProject(2);
    // Only the stored word "fullsensor" is expected to change for display; "720p" must come
    // through as it is.
    for (const auto& [stored, text] : {std::pair{"fullsensor", "Full Sensor"}, std::pair{"720p", "720p"}}) {
        SCOPED_TRACE(stored);
        project->setResolution(QString::fromLatin1(stored));
        open();
        MorvikInfoViewController* tab = infoTab();
        EXPECT_EQ(tab->resolutionLabel()->text(), QString::fromLatin1(text));
        EXPECT_EQ(tab->usingLabel()->x(), rightOf(tab->resolutionLabel()) + 3);
        EXPECT_EQ(tab->sizeLabel()->x(), rightOf(tab->usingLabel()) + 3);
    }
}

TEST_F(InfoTabTest, LongTextsAndLargeFontsStayInsideTheNarrowestWindow)
{
    makeProject(2);
    spanFrames(5400.0);
    // The window is narrowed before the tab opens, so its first layout already has to cope with
    // 320 pixels.
    navigation.view()->resize(320, 480);
    open();
    MorvikInfoViewController* tab = infoTab();
    QFont large = tab->view()->font();
    large.setPointSize(28);
    for (QLabel* label : tab->view()->findChildren<QLabel*>())
        label->setFont(large);
    tab->dateLabel()->setText(QStringLiteral("Wednesday, 30 September 2026 at 23:59:59 Central European Summer Time"));
    // One pixel less is enough to cause a resize, so the new fonts and the long date are measured
    // again.
    tab->view()->resize(tab->view()->width() - 1, tab->view()->height());  // lays out again
    QCoreApplication::processEvents();
    const QList<QWidget*> pieces{tab->atLabel(),        tab->dateLabel(), tab->framesLabel(), tab->midLabel(),
                                 tab->timeLabel(),      tab->resolutionLabel(), tab->usingLabel(), tab->sizeLabel(),
                                 tab->loopLabel(),      tab->loopSwitch()};
    for (int i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(pieces.at(i)->objectName().toStdString());
        EXPECT_LE(rightOf(pieces.at(i)), tab->view()->width());
        // Starting at i + 1 compares each pair once and never a piece with itself.
        for (int j = i + 1; j < pieces.size(); ++j)
            EXPECT_FALSE(pieces.at(i)->geometry().intersects(pieces.at(j)->geometry())) << pieces.at(j)->objectName().toStdString();
    }
}

TEST_F(InfoTabTest, ALongTitleShowsWholeInTheNarrowestWindow)
{
    makeProject(2);
    project->setTitle(QStringLiteral("Sunset over the harbour"));
    navigation.view()->resize(320, 480);
    open();
    QLineEdit* field = infoTab()->titleLabel();
    ASSERT_EQ(field->text(), QStringLiteral("Sunset over the harbour"));
    // The text is too wide at the usual 20 pixels, so the field must have picked a smaller font.
    EXPECT_LT(field->font().pixelSize(), 20);
    // The text has to leave the icon's width free within the field, not merely fit the field.
    EXPECT_LE(field->fontMetrics().horizontalAdvance(field->text()), field->width() - infoTab()->editIcon()->width());
    // A wide window gives it the interface file's size again.
    navigation.view()->resize(800, 1280);
    QCoreApplication::processEvents();
    EXPECT_EQ(field->font().pixelSize(), 20);
    // The folder's size worker has ended before the test does.
    const QString size = MorvikInfoTexts::sizeText(MorvikInfoTexts::folderSize(projectFolder));
    EXPECT_TRUE(testing_support::waitUntil([&] {
        // Events are handled inside the poll so that a result queued for this thread can reach the
        // label.
        QCoreApplication::processEvents();
        return infoTab()->sizeLabel()->text() == size;
    }));
}

TEST_F(InfoTabTest, TheTitleIsStoredWhenItsEditEndsAndSurvivesAReopenOfTheStore)
{
    makeProject(2);
    // The second pass types nothing, which checks that an empty title is stored like any other.
    for (const QString& typed : {QStringLiteral("Harbour at dusk"), QString()}) {
        SCOPED_TRACE(typed.toStdString());
        open();
        QLineEdit* field = infoTab()->titleLabel();
        field->setFocus();
        QCoreApplication::processEvents();
        // The old title is removed first, otherwise the typed text would be joined to it.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, typed);
        EXPECT_EQ(project->title(), QStringLiteral("Project test")) << "stored before the edit ended";
        // Return ends the edit: the field gives up the focus and the title is stored.
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_FALSE(field->hasFocus());
        EXPECT_EQ(project->title(), typed);

        // A second store stack on the same file shows what was really saved, not what the first
        // stack holds in memory.
        ProjectStoreStack reopened(AppFolders::applicationLibraryDirectory().toLocalFile() + QStringLiteral("Morvik.sqlite"));
        const QList<ProjectRecord*> stored = ProjectRecord::fetchNewestFirst(*reopened.managedObjectContext());
        // The record is found by its directory, since the title is the very thing that changed.
        const auto found = std::find_if(stored.begin(), stored.end(),
                                        [this](const ProjectRecord* p) { return p->directory() == project->directory(); });
        ASSERT_NE(found, stored.end());
        EXPECT_EQ((*found)->title(), typed);
        // Puts the first title back, because the next pass expects it to be in place until its own
        // edit ends.
        project->setTitle(QStringLiteral("Project test"));
    }
}

TEST_F(InfoTabTest, EscapeLeavesTheTitleAsItWas)
{
    makeProject(2);
    open();
    QLineEdit* field = infoTab()->titleLabel();
    field->setFocus();
    // The text is added without a store, so Escape has to bring back the field's earlier text as
    // well as leave the project alone.
    QTest::keyClicks(field, QStringLiteral(" and more"));
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(field->text(), QStringLiteral("Project test"));
    EXPECT_EQ(project->title(), QStringLiteral("Project test"));
}

TEST_F(InfoTabTest, TheEditIconShowsForTheNewCapturesTitleRightAfterItsText)
{
    makeProject(2);
    for (const auto& [title, iconShown] : {std::pair{"My Time Lapse", true}, std::pair{"Harbour", false}}) {
        SCOPED_TRACE(title);
        project->setTitle(QString::fromLatin1(title));
        open();
        MorvikInfoViewController* tab = infoTab();
        EXPECT_EQ(tab->editIcon()->isVisible(), iconShown);
        const QLineEdit* field = tab->titleLabel();
        // The place is checked for the hidden icon too: it follows the width of the text, 15
        // pixels on, whether or not the icon shows.
        EXPECT_EQ(tab->editIcon()->x(), field->x() + field->fontMetrics().horizontalAdvance(field->text()) + 15);
    }
    project->setTitle(QStringLiteral("My Time Lapse"));
    open();
    infoTab()->titleLabel()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(infoTab()->editIcon()->isVisible()) << "editing hides the icon";
    // The title is still "My Time Lapse" after this Return, so the icon stays hidden because of
    // the edit and not because of the text.
    QTest::keyClick(infoTab()->titleLabel(), Qt::Key_Return);
    EXPECT_FALSE(infoTab()->editIcon()->isVisible()) << "until the tab shows again";
}

// No on-screen keyboard takes room: the screen stays where it is.
TEST_F(InfoTabTest, TheScreenStaysInPlaceWhileTheTitleEdits)
{
    makeProject(2);
    open();
    // The edit can end in two ways, by Return or by going to another tab, and neither may move the
    // screen.
    for (bool leaveTab : {false, true}) {
        SCOPED_TRACE(leaveTab ? "leaving the tab" : "Return");
        clickTab(Screen::InfoTab);
        infoTab()->titleLabel()->setFocus();
        QCoreApplication::processEvents();
        // Time passes before each check, so a movement that runs over several steps would show.
        advance(0.3);
        EXPECT_EQ(screen->view()->y(), 0);
        if (leaveTab)
            clickTab(Screen::TrimTab);
        else
            QTest::keyClick(infoTab()->titleLabel(), Qt::Key_Return);
        advance(0.25);
        EXPECT_EQ(screen->view()->y(), 0);
    }
}

TEST_F(InfoTabTest, TheFolderSizeArrivesFromTheWorker)
{
    makeProject(3);
    // A rendered movie counts too.
    QDir(projectFolder).mkdir(QStringLiteral("rendered"));
    QFile movie(projectFolder + QStringLiteral("/rendered/clip.mp4"));
    ASSERT_TRUE(movie.open(QIODevice::WriteOnly));
    // Exactly 3 MiB; the frames and folder entries add only a fraction, so the text must begin
    // with "3.".
    movie.write(QByteArray(3 * 1024 * 1024, 'm'));
    movie.close();
    open();
    // The expected text comes from the same two functions called directly, so this test checks the
    // delivery to the label; the sums have tests of their own below.
    const QString expected = MorvikInfoTexts::sizeText(MorvikInfoTexts::folderSize(projectFolder));
    EXPECT_TRUE(expected.startsWith(QStringLiteral("3.")));
    QLabel* size = infoTab()->sizeLabel();
    EXPECT_TRUE(testing_support::waitUntil([&] {
        QCoreApplication::processEvents();
        return size->text() == expected;
    })) << size->text().toStdString();
    // The piece must keep its place behind the one before it after its text has changed.
    EXPECT_EQ(size->x(), rightOf(infoTab()->usingLabel()) + 3);
}

TEST_F(InfoTabTest, AProjectWithoutAFolderKeepsTheShippedSize)
{
    makeProject(2);
    project->setDirectory(QString());
    // Were the empty folder taken for the Library folder itself, this would count.
    const QString library = AppFolders::applicationLibraryDirectory().toLocalFile();
    QFile big(QDir(library).filePath(QStringLiteral("big.bin")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // Two MiB would be plain to see in the label, which shows two decimals.
    big.write(QByteArray(2 * 1024 * 1024, 'b'));
    big.close();
    open();
    // Gives a wrongly started worker time to deliver its result before the label is checked.
    advance(0.1);
    QCoreApplication::processEvents();
    EXPECT_EQ(infoTab()->sizeLabel()->text(), QStringLiteral("0.00 mb"));
    // The file lies in the Library folder, not in a folder of this test, so it is removed by hand.
    big.remove();
}

TEST_F(InfoTabTest, TheDateLineShowsTheCaptureMomentInMediumDateAndShortTime)
{
    // A default-built QLocale takes on the current default, which makes this the value to put back
    // at the end.
    const QLocale before;
    // The order of the date and the month's name depend on the locale, so the test fixes one.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    makeProject(2);
    // The 42 seconds must not appear, as the short time ends with the minutes.
    project->setTimestamp(QDateTime(QDate(2026, 6, 1), QTime(10, 5, 42)));
    open();
    EXPECT_EQ(infoTab()->atLabel()->text(), QStringLiteral("At"));
    EXPECT_EQ(infoTab()->dateLabel()->text(), QStringLiteral("1 Jun 2026, 10:05"));
    EXPECT_EQ(infoTab()->dateLabel()->x(), rightOf(infoTab()->atLabel()) + 5);
    // The default locale holds for the whole process and would otherwise carry over into later
    // tests.
    QLocale::setDefault(before);
}

TEST_F(InfoTabTest, TheLoopSwitchShowsAndSetsThePreviewsLooping)
{
    makeProject(2);
    open();
    QAbstractButton* loop = infoTab()->loopSwitch();
    EXPECT_FALSE(loop->isChecked());
    click(loop);
    EXPECT_TRUE(screen->isLooping());
    // Leaving the tab and coming back shows that the switch takes its state from the screen. The
    // switch is looked up afresh, as the old pointer may not outlast the change of tab.
    clickTab(Screen::TrimTab);
    clickTab(Screen::InfoTab);
    EXPECT_TRUE(infoTab()->loopSwitch()->isChecked());
    click(infoTab()->loopSwitch());
    EXPECT_FALSE(screen->isLooping());
}

TEST(InfoFolderSize, SumsEveryItemBelowTheFolderWithoutFollowingLinks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile exact(dir.filePath(QStringLiteral("frames.bin")));
    ASSERT_TRUE(exact.open(QIODevice::WriteOnly));
    // 1048576 bytes are 1024 * 1024, the size that reads as exactly "1.00 mb".
    exact.write(QByteArray(1048576, 'f'));
    exact.close();
    EXPECT_EQ(MorvikInfoTexts::folderSize(dir.path()), 1048576u);
    EXPECT_EQ(MorvikInfoTexts::sizeText(1048576), QStringLiteral("1.00 mb"));

    // A folder, a file in it and a link to a large file outside: the link counts as
    // itself, the folder entry as its own size.
    QTemporaryDir outside;
    QFile large(outside.filePath(QStringLiteral("large.bin")));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    large.write(QByteArray(4 * 1048576, 'l'));
    large.close();
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("rendered")));
    QFile inner(dir.filePath(QStringLiteral("rendered/a.mp4")));
    ASSERT_TRUE(inner.open(QIODevice::WriteOnly));
    inner.write(QByteArray(1000, 'a'));
    inner.close();
    ASSERT_TRUE(QFile::link(large.fileName(), dir.filePath(QStringLiteral("link.bin"))));
    // A folder entry's own size depends on the file system, so it is asked for rather than written
    // down, and only once the folder has its file.
    const QFileInfo folderEntry(dir.filePath(QStringLiteral("rendered")));
    // A symbolic link's own size is the length in bytes of the path it holds. Following it would
    // add 4 MiB instead.
    const quint64 linkSize = quint64(large.fileName().toLocal8Bit().size());
    EXPECT_EQ(MorvikInfoTexts::folderSize(dir.path()), 1048576u + 1000u + quint64(folderEntry.size()) + linkSize);
}

TEST(InfoFolderSize, AFolderThatCannotBeListedGivesNothing)
{
    EXPECT_EQ(MorvikInfoTexts::folderSize(QStringLiteral("/nonexistent/morvik-folder")), 0u);
    // An empty path must give 0 and not be taken for the current folder.
    EXPECT_EQ(MorvikInfoTexts::folderSize(QString()), 0u);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    // The file holds one byte, so a result of 1 would mean it had been counted as an item.
    EXPECT_EQ(MorvikInfoTexts::folderSize(file.fileName()), 0u) << "a file is no folder";
}

}  // namespace
}  // namespace project_testing
