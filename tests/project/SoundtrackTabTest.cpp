// The soundtrack tab: choosing and removing a song, the start bar against the movie's
// length, the preview window, and the waveform panel.
#include "SoundtrackFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "platform/core/Log.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/media/MusicPlayer.h"
#include "project/MorvikDrawAudio.h"
#include "render/MorvikRenderSoundtrack.h"
#include "support/QtPrinters.h"
#include "widgets/MorvikWidgetProgress.h"

namespace {

using soundtrack_testing::SoundtrackFixture;
using soundtrack_testing::waitUntil;

// The tests share one 8 s song, which gives round numbers at the fixture's 30 frames a second: the
// default 60 frames are 2 s, a quarter of the song. Widths are read from the live widgets, so no
// pixel size is built into the expectations.
class SoundtrackTab : public SoundtrackFixture {
protected:
    platform::MediaItem eightSecondSong()
    {
        testing_support::SongSpec spec;
        spec.seconds = 8.0;
        spec.title = QStringLiteral("Eight");
        spec.artist = QStringLiteral("The Seconds");
        return addSong(QStringLiteral("eight.wav"), spec);
    }
    int waveWidth() const { return tab->ui().waveView->width(); }
    int barWidth() const { return tab->ui().sliderView->width(); }
    // Measured from the waveform's left edge, because the bar is a child of waveView; 0 is
    // therefore the start of the song.
    int barX() const { return tab->ui().sliderView->x(); }
};

TEST_F(SoundtrackTab, WithoutASongTheTabInvitesToAddOne)
{
    showTab();
    const MorvikMusicViewController::Outlets& ui = tab->ui();
    EXPECT_EQ(ui.addButton->text(), QStringLiteral("  Add SoundTrack"));
    // Only the left edge and the width are fixed here; y and height are taken from the button
    // itself and so match by definition.
    EXPECT_EQ(ui.addButton->geometry(), QRect(20, ui.addButton->y(), 120, ui.addButton->height()));
    EXPECT_EQ(ui.secText->text(), QStringLiteral("Start by tapping Add SoundTrack and select a song"));
    EXPECT_EQ(ui.waveLabel->text(), QStringLiteral("spectrum sample"));
    EXPECT_FALSE(ui.waveImage->pixmap().isNull());
    // The casts give the list one element type. isHidden() reads the widget's own flag, so the
    // result does not depend on whether its parents are on show.
    for (QWidget* hidden : {ui.infoView, static_cast<QWidget*>(ui.playButton), static_cast<QWidget*>(ui.stopButton),
                            ui.sliderView, ui.positionView, static_cast<QWidget*>(ui.checkSpectrum)})
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    EXPECT_FALSE(MorvikRenderSoundtrack::installed()->isSongChosen());
}

TEST_F(SoundtrackTab, PickingASongShowsItAndTheRenderSeesIt)
{
    const platform::MediaItem song = eightSecondSong();
    // An offset left from an earlier song; without it the check for 0 below would pass even if a
    // pick reset nothing.
    MorvikMusicViewController::setStartAt(5);
    choose(song);
    EXPECT_EQ(tab->picker(), nullptr);
    ASSERT_TRUE(MorvikMusicViewController::mediaItem());
    EXPECT_EQ(MorvikMusicViewController::mediaItem()->last().assetURL, song.assetURL);
    EXPECT_EQ(MorvikMusicViewController::startAt(), 0.0f);  // a pick starts at the beginning
    const MorvikMusicViewController::Outlets& ui = tab->ui();
    EXPECT_EQ(ui.firstText->text(), QStringLiteral("Eight by The Seconds"));
    EXPECT_EQ(ui.durationText->text(), QStringLiteral("00:08"));
    EXPECT_EQ(ui.addButton->text(), QStringLiteral("  Remove"));
    EXPECT_EQ(ui.addButton->width(), 75);
    // The button sits 20 from the right edge: 75 of width and 20 of margin make the 95.
    EXPECT_EQ(ui.addButton->x(), tab->view()->width() - 95);
    EXPECT_FALSE(ui.sliderView->isHidden());
    // The render asks through this installed object and not through the tab, so both have to know
    // about the song.
    EXPECT_TRUE(MorvikRenderSoundtrack::installed()->isSongChosen());
    EXPECT_EQ(platform::MusicPlayer::applicationMusicPlayer()->queuedSong(), song.assetURL);
}

TEST_F(SoundtrackTab, TheBarIsAsLongAsTheMovieAndItsRightEndIsTheLastStart)
{
    // The bar's share of the waveform is movie length over song length, and the last start is the
    // difference. 60 frames are 2 s, so 2 / 8 = 0.25 and 8 - 2 = 6. Trimmed to 10 through 39 there
    // are 30 frames, 1 s, which gives 0.125 and 7, although the project has 600.
    struct Case {
        int frames;
        bool trimming;
        int trimStart, trimEnd;
        double barFraction;  // of the waveform's width
        int lastStart;       // offset with the bar at the far right
        const char* toText;  // then
    };
    // 8 s song at 30 frames a second.
    const Case cases[] = {
        {60, false, 0, 0, 0.25, 6, "00:08"},    // 2 s of video
        {600, true, 10, 39, 0.125, 7, "00:08"}, // only the 30 trimmed frames count
        {120, false, 0, 0, 0.5, 4, "00:08"},
    };
    const platform::MediaItem song = eightSecondSong();
    choose(song);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        screen.frameCount = c.frames;
        screen.trimming = c.trimming;
        screen.trimStart = c.trimStart;
        screen.trimEnd = c.trimEnd;
        // A new tab takes up the changed frame count and range. The song need not be chosen again,
        // as it is kept outside the tab.
        showTab();
        EXPECT_NEAR(double(barWidth()) / waveWidth(), c.barFraction, 0.01);
        // Both targets lie outside the waveform on purpose, twice its width and then -40, to show
        // that the bar stops at either edge and the offset with it.
        tab->moveSliderTo(waveWidth() * 2);
        EXPECT_EQ(barX() + barWidth(), waveWidth());
        EXPECT_EQ(MorvikMusicViewController::startAt(), float(c.lastStart));
        EXPECT_EQ(tab->ui().fromText->text(), MorvikMusicViewController::minutesSeconds(c.lastStart));
        EXPECT_EQ(tab->ui().toText->text(), QString::fromLatin1(c.toText));
        tab->moveSliderTo(-40);
        EXPECT_EQ(barX(), 0);
        EXPECT_EQ(MorvikMusicViewController::startAt(), 0.0f);
    }
}

// A 10 s movie over an 8 s song makes the bar wider than the waveform, which leaves no room to
// move. The start must stay 0 and not turn negative, and the end label stops at the song's 00:08
// instead of 00:10.
TEST_F(SoundtrackTab, ASongShorterThanTheMovieKeepsTheStartAtZero)
{
    screen.frameCount = 300;  // 10 s
    choose(eightSecondSong());
    EXPECT_GT(barWidth(), waveWidth());
    tab->moveSliderTo(waveWidth() / 2);
    EXPECT_EQ(barX(), 0);
    EXPECT_EQ(MorvikMusicViewController::startAt(), 0.0f);
    EXPECT_EQ(tab->ui().toText->text(), QStringLiteral("00:08"));
}

TEST_F(SoundtrackTab, PressingAndDraggingOnTheWaveformMovesTheStart)
{
    choose(eightSecondSong());  // 2 s of movie: offsets 0 to 6
    // The bar's left edge can travel this far. The whole way stands for offsets 0 to 6, so half of
    // it is 3.
    const int room = waveWidth() - barWidth();
    press(tab->ui().waveImage, room / 2);
    EXPECT_TRUE(tab->isSliderDragged());
    EXPECT_EQ(MorvikMusicViewController::startAt(), 3.0f);
    dragTo(tab->ui().waveImage, room);
    EXPECT_EQ(MorvikMusicViewController::startAt(), 6.0f);
    release(tab->ui().waveImage, room);
    EXPECT_FALSE(tab->isSliderDragged());
    // Coming back shows the bar where it was left.
    showTab();
    // 6 s into an 8 s song is three quarters of the waveform. The new tab has to work the position
    // out from the stored offset, since the old bar is gone.
    EXPECT_EQ(barX(), int(6.0 / 8.0 * waveWidth()));
    EXPECT_EQ(tab->ui().fromText->text(), QStringLiteral("00:06"));
}

TEST_F(SoundtrackTab, TheArrowsMoveTheStartBarASecondAtATime)
{
    choose(eightSecondSong());  // 2 s of movie: offsets 0 to 6
    QWidget* bar = tab->ui().sliderView;
    // Without this the bar could not be reached with the Tab key, and the arrows would be of no
    // use to someone without a mouse.
    EXPECT_TRUE(bar->focusPolicy() & Qt::TabFocus);
    struct Step {
        Qt::Key key;
        float startAfter;
    };
    // The first Left is pressed at 0 and must change nothing; the rest go up twice and down once,
    // ending at 1.
    const Step steps[] = {{Qt::Key_Left, 0.0f}, {Qt::Key_Right, 1.0f}, {Qt::Key_Right, 2.0f}, {Qt::Key_Left, 1.0f}};
    for (const Step& step : steps) {
        QTest::keyClick(bar, step.key);
        EXPECT_EQ(MorvikMusicViewController::startAt(), step.startAfter);
    }
    // Ten presses from 1 would reach 11, so the stop at 6 comes from the same limit as a drag.
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(bar, Qt::Key_Right);
    EXPECT_EQ(MorvikMusicViewController::startAt(), 6.0f) << "no further than a drag goes";
    EXPECT_EQ(barX(), waveWidth() - barWidth());
    EXPECT_EQ(tab->ui().fromText->text(), QStringLiteral("00:06"));
}

TEST_F(SoundtrackTab, RemoveForgetsTheSongAndTheWaveformButNotTheOffset)
{
    choose(eightSecondSong());
    // Moves the offset to its largest value, 6, so that its survival after Remove can be told from
    // a reset to 0.
    tab->moveSliderTo(waveWidth());
    tab->ui().addButton->click();
    EXPECT_FALSE(MorvikMusicViewController::mediaItem());
    EXPECT_FALSE(MorvikMusicViewController::audioPlayer()->isPlaying());
    EXPECT_TRUE(MorvikMusicViewController::spectrumImage().isNull());
    EXPECT_EQ(MorvikMusicViewController::startAt(), 6.0f);
    EXPECT_EQ(tab->ui().addButton->text(), QStringLiteral("  Add SoundTrack"));
    EXPECT_TRUE(tab->ui().sliderView->isHidden());
}

TEST_F(SoundtrackTab, ThePickerListsTheMusicFolderAndCancelChangesNothing)
{
    testing_support::SongSpec spec;
    spec.seconds = 1.0;
    // "Zulu" and "alpha" tell the sort orders apart: by plain character codes the capital Z would
    // come first, while the list has to put alpha on top. The second song lies in a subfolder, so
    // the search must go deeper than the Music folder itself.
    spec.title = QStringLiteral("Zulu");
    addSong(QStringLiteral("z.mp3"), spec);
    spec.title = QStringLiteral("alpha");
    music.mkpath(QStringLiteral("deep"));
    addSong(QStringLiteral("deep/a.flac"), spec);
    showTab();
    tab->ui().addButton->click();
    platform::MediaPickerController* picker = tab->picker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->prompt(), QStringLiteral("Select a SoundTrack"));
    // The picker covers the whole project screen, not just the lower part where the tab lies.
    EXPECT_EQ(picker->geometry(), screen.host->rect());
    ASSERT_EQ(picker->songs().size(), 2);
    EXPECT_EQ(picker->songs()[0].title, QStringLiteral("alpha"));
    // A second press while it is up opens no second picker.
    tab->ui().addButton->click();
    EXPECT_EQ(tab->picker(), picker);
    QTest::keyClick(picker, Qt::Key_Escape);
    advance(0.31);
    EXPECT_EQ(tab->picker(), nullptr);
    EXPECT_FALSE(MorvikMusicViewController::mediaItem());
}

// The wish to play is a flag of its own, separate from the player's state. Pausing the player
// leaves the flag set, and only the stop button clears it here.
TEST_F(SoundtrackTab, PlayAndPauseFollowThePreviewFlagAcrossVisits)
{
    choose(eightSecondSong());
    tab->ui().playButton->click();
    EXPECT_TRUE(MorvikMusicViewController::isPreviewPlaying());
    EXPECT_TRUE(tab->ui().playButton->isChecked());
    // The render pauses it but the flag stays, so the next visit plays again.
    MorvikMusicViewController::pauseAudioPlayer();
    showTab();
    EXPECT_TRUE(tab->ui().playButton->isChecked());
    tab->ui().stopButton->click();
    EXPECT_FALSE(MorvikMusicViewController::isPreviewPlaying());
    EXPECT_FALSE(tab->ui().playButton->isChecked());
}

// The song is damaged after the picker has listed it, so the pick succeeds and the failure comes
// first from the player. The button must then go back to unchecked and the flag must be cleared.
TEST_F(SoundtrackTab, PlayShowsWhatThePlayerReportsAndASongThatCannotPlaySaysSo)
{
    struct Case {
        const char* what;
        std::function<void(const QString& path)> spoil;
    };
    const Case cases[] = {
        {"deleted", [](const QString& path) { QFile::remove(path); }},
        {"undecodable", [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             file.write(QByteArray(8192, 'x'));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::SongSpec spec;
        spec.seconds = 4.0;
        const platform::MediaItem song = addSong(QString::fromLatin1(c.what) + QStringLiteral(".mp3"), spec);
        showTab();
        tab->ui().addButton->click();
        platform::MediaPickerController* picker = tab->picker();
        ASSERT_NE(picker, nullptr);
        // Spoilt between the listing and the pick; the list holds only this song.
        c.spoil(song.assetURL.toLocalFile());
        QTest::keyClick(picker, Qt::Key_Down);
        QTest::keyClick(picker, Qt::Key_Return);
        advance(0.31);
        ASSERT_TRUE(MorvikMusicViewController::mediaItem());
        tab->ui().playButton->click();
        // The player reports the failure some time after the click, so the text is waited for.
        // Only its beginning is compared, because the reason after it can differ between the two
        // cases.
        ASSERT_TRUE(waitUntil([this] { return tab->ui().secText->text().startsWith(QStringLiteral("This song cannot be played: ")); }))
            << tab->ui().secText->text().toStdString();
        EXPECT_FALSE(tab->ui().playButton->isChecked());
        EXPECT_FALSE(MorvikMusicViewController::isPreviewPlaying());
        EXPECT_FALSE(MorvikMusicViewController::audioPlayer()->isPlaying());
        // The chosen song outlives the tab, and its file would appear in the next picker, so both
        // go before the next case, which relies on a list with one song.
        tab->ui().addButton->click();  // Remove
        QFile::remove(song.assetURL.toLocalFile());
    }
}

// Reading a waveform is slow work that should happen once for a song. The image is kept outside
// the tab, so a second visit can show it without another export.
TEST_F(SoundtrackTab, TheWaveformIsReadOnceAndKeptAcrossVisits)
{
    setSetting(QStringLiteral("readspectrum"), 1);
    testing_support::SongSpec spec;
    spec.seconds = 3.0;
    spec.tone = true;
    choose(addSong(QStringLiteral("tone.m4a"), spec));
    ASSERT_TRUE(waitUntil([] { return !MorvikMusicViewController::spectrumImage().isNull(); }));
    const QImage image = MorvikMusicViewController::spectrumImage();
    // The image is made in device pixels, so its expected size depends on the scale of the screen
    // the view is on.
    EXPECT_EQ(image.size(), MorvikMusicViewController::waveformSize(tab->view()->devicePixelRatioF()));
    EXPECT_EQ(tab->ui().waveLabel->text(), QStringLiteral("spectrum analyzed"));
    EXPECT_TRUE(tab->ui().checkSpectrum->isChecked());
    advance(0.31);
    EXPECT_TRUE(screen.host->findChildren<MorvikWidgetProgress*>().isEmpty());

    // Capturing starts after the first reading, so an export line found here could only come from
    // the second visit.
    platform::LogCapture log;
    showTab();
    EXPECT_EQ(MorvikMusicViewController::spectrumImage(), image);
    EXPECT_FALSE(tab->ui().waveImage->pixmap().isNull());
    EXPECT_FALSE(log.contains(QStringLiteral("AVAssetExportSessionStatusCompleted")));

    // Switched off: the setting, the image and the label.
    tab->ui().checkSpectrum->click();
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey(QStringLiteral("readspectrum")), 0);
    EXPECT_TRUE(MorvikMusicViewController::spectrumImage().isNull());
    EXPECT_EQ(tab->ui().waveLabel->text(), QStringLiteral("spectrum not analyzed"));
}

TEST_F(SoundtrackTab, AnUnreadableSongClosesTheWaveformPanelWithANote)
{
    setSetting(QStringLiteral("readspectrum"), 1);
    testing_support::SongSpec spec;
    spec.seconds = 2.0;
    const platform::MediaItem song = addSong(QStringLiteral("gone.mp3"), spec);
    showTab();
    tab->ui().addButton->click();
    platform::MediaPickerController* picker = tab->picker();
    ASSERT_NE(picker, nullptr);
    // The file goes between the listing and the pick.
    QFile::remove(song.assetURL.toLocalFile());
    QTest::keyClick(picker, Qt::Key_Down);
    QTest::keyClick(picker, Qt::Key_Return);
    // Checked before any time passes: the progress panel has to be up as soon as the reading
    // starts.
    EXPECT_FALSE(screen.host->findChildren<MorvikWidgetProgress*>().isEmpty());
    // Remembers the text shown during the reading, so the wait ends on any change and the next
    // check can then name the one expected.
    const QString reading = tab->ui().waveLabel->text();
    ASSERT_TRUE(waitUntil([&] { return tab->ui().waveLabel->text() != reading; }, testing_support::shortBound));
    EXPECT_EQ(tab->ui().waveLabel->text(), QStringLiteral("spectrum could not be read"));
    advance(0.31);
    EXPECT_TRUE(screen.host->findChildren<MorvikWidgetProgress*>().isEmpty());
    EXPECT_TRUE(MorvikMusicViewController::spectrumImage().isNull());
}

TEST(SoundtrackWaveform, OneLineAColumnFromTheAbsoluteValues)
{
    EXPECT_EQ(MorvikMusicViewController::waveformSize(1.0), QSize(240, 45));
    EXPECT_EQ(MorvikMusicViewController::waveformSize(2.0), QSize(480, 90));
    // No values give an image with nothing drawn, where a pixel is fully transparent, and not a
    // null image, which would have no pixels to read.
    const QImage empty = MorvikMusicViewController::drawWaveform({}, QSize(240, 45));
    EXPECT_EQ(empty.pixel(10, 22), 0u);
    // Two values: the left half silent, the right half full (negative) height.
    const QImage drawn = MorvikMusicViewController::drawWaveform({0.0f, -1.0f}, QSize(240, 45));
    EXPECT_EQ(qAlpha(drawn.pixel(60, 5)), 0);
    // An opacity of 0.95 gives 0.95 * 255 = 242.25, stored as 242.
    EXPECT_EQ(qAlpha(drawn.pixel(180, 1)), 242);
    EXPECT_EQ(qAlpha(drawn.pixel(180, 43)), 242);
    // The product is about 164.7, cut to 164; the 2 either way leaves room for rounding in the
    // colour arithmetic.
    EXPECT_NEAR(qRed(drawn.pixel(180, 22)), int(0.68 * 0.95 * 255), 2);
}

}  // namespace

namespace {

TEST_F(SoundtrackTab, TheInterfaceFileHoldsEveryOutletWithItsClass)
{
    // Capturing begins before the tab is built, so a complaint made while the interface file loads
    // would be seen. The last check wants no line at all.
    platform::LogCapture log;
    showTab();
    const MorvikMusicViewController::Outlets& ui = tab->ui();
    const std::pair<QWidget*, const char*> outlets[] = {
        {ui.firstText, "firstText"},       {ui.secText, "secText"},
        {ui.waveLabel, "waveLabel"},       {ui.durationText, "durationText"},
        {ui.atText, "atText"},             {ui.fromText, "fromText"},
        {ui.toText, "toText"},             {ui.checkSpectrumLabel, "checkSpectrumLabel"},
        {ui.waveImage, "waveImage"},       {ui.playButton, "playButton"},
        {ui.stopButton, "stopButton"},     {ui.addButton, "addButton"},
        {ui.checkSpectrum, "checkSpectrum"}, {ui.waveView, "waveView"},
        {ui.sliderView, "sliderView"},     {ui.positionView, "positionView"},
        {ui.infoView, "infoView"}};
    // Compares each pointer with the name it should have, which catches two outlets of the same
    // class being swapped.
    for (const auto& [widget, name] : outlets)
        EXPECT_EQ(widget->objectName(), QString::fromLatin1(name));
    // The bar and the mark lie over the waveform, measured from its left edge.
    EXPECT_EQ(ui.sliderView->parentWidget(), ui.waveView);
    EXPECT_EQ(ui.positionView->parentWidget(), ui.waveView);
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(QLatin1Char('\n')).toStdString();
}

// A song is chosen first because it brings out the info view, the buttons and the bar, which are
// hidden without one. Hidden children are passed over, as their geometry does not matter.
TEST_F(SoundtrackTab, EverythingStaysInsideTheTabAtTheSmallestWindow)
{
    choose(eightSecondSong());
    for (const QSize size : {QSize(320, 200), QSize(480, 240), QSize(1200, 400)}) {
        SCOPED_TRACE(size.width());
        tab->view()->resize(size);
        for (QWidget* child : tab->view()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->isHidden()) {
                EXPECT_TRUE(tab->view()->rect().contains(child->geometry())) << child->objectName().toStdString();
            }
        }
    }
}

}  // namespace

// The preview's labels follow on the tab's 1 s timer, which ends with the tab.
namespace {

TEST_F(SoundtrackTab, ThePreviewLabelsFollowOnceASecond)
{
    choose(eightSecondSong());  // under a 2 s movie
    // choose() has already let 0.31 s pass for its own tab. A new tab starts a new timer, so the
    // steps below count from zero.
    showTab();  // its timer starts now
    EXPECT_EQ(tab->ui().fromText->text(), QStringLiteral("00:00"));
    EXPECT_EQ(tab->ui().atText->text(), QStringLiteral("00:00"));
    // Changes the offset behind the tab's back, so the labels can learn of it only from the timer.
    MorvikMusicViewController::setStartAt(3);
    advance(0.9);
    EXPECT_EQ(tab->ui().fromText->text(), QStringLiteral("00:00")) << "the labels changed before a second";
    // 0.9 and 0.2 make 1.1 s, just past the first tick. The window's end is the start plus the
    // movie's length, 3 + 2 = 5.
    advance(0.2);
    EXPECT_EQ(tab->ui().fromText->text(), QStringLiteral("00:03"));
    EXPECT_EQ(tab->ui().toText->text(), QStringLiteral("00:05"));
    MorvikMusicViewController::setStartAt(6);
    // This brings the total to 2.1 s and so past the second tick; the end label becomes 6 + 2 = 8.
    advance(1.0);
    EXPECT_EQ(tab->ui().fromText->text(), QStringLiteral("00:06"));
    EXPECT_EQ(tab->ui().toText->text(), QStringLiteral("00:08"));  // the window reaches the song's end
}

}  // namespace
