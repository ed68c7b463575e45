// The effects tab: the effect in force marked on entry, pictures from the project,
// a click choosing the effect and redrawing the paused preview.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QTest>

#include "ProjectFixture.h"
#include "app/store/ProjectRecord.h"
#include "platform/image/JpegWriter.h"
#include "project/MorvikEffectView.h"
#include "project/MorvikEffectsViewController.h"
#include "project/MorvikLayerView.h"
#include "support/WaitUntil.h"

namespace project_testing {
namespace {

using Screen = MorvikProjectViewController;

// Adds what the effects tests share: a way into the tab that hands back its controller, a wait for
// the buttons' pictures, and a sample of one pixel that stands for a whole flat picture.
class EffectsTabTest : public ProjectFixture {
protected:
    // Works through the real tab button, so open() must have run first. The check is an EXPECT
    // because a fatal assertion can't be used in a function that returns a value; when another tab
    // comes up, the failure is recorded and null is returned.
    MorvikEffectsViewController* openTab()
    {
        clickTab(Screen::EffectsTab);
        auto* tab = qobject_cast<MorvikEffectsViewController*>(screen->contentController());
        EXPECT_NE(tab, nullptr);
        return tab;
    }
    // Until every button shows its picture.
    static bool waitForPictures(MorvikEffectsViewController* tab)
    {
        // The pictures arrive some time after the tab opens, hence the polling. The list is
        // fetched anew at every poll. all_of is true for an empty list, so this tells nothing
        // about how many buttons there are.
        return testing_support::waitUntil([tab] {
            const QList<MorvikEffectView*> buttons = tab->effectViews();
            return std::all_of(buttons.begin(), buttons.end(),
                               [](const MorvikEffectView* b) { return !b->thumbView()->contents().isNull(); });
        });
    }
    // The middle pixel lies farthest from the edges, where scaling or a border would change the
    // colour. A 64 by 36 picture is read at (32, 18).
    static QColor centreOf(const QImage& image) { return image.pixelColor(image.width() / 2, image.height() / 2); }
};

TEST_F(EffectsTabTest, TheEffectInForceIsMarkedOnEntry)
{
    makeProject(3);
    open();
    // Set before the tab is opened, so that the marking has to come from entering it and not from
    // a click. The fixture starts every test with effect 1; 4 therefore can't be mistaken for the
    // starting value.
    MorvikEffectsViewController::setRenderEffect(4);
    MorvikEffectsViewController* tab = openTab();
    const QList<MorvikEffectView*> buttons = tab->effectViews();
    // Fatal, because buttons.at(3) below needs at least four entries.
    ASSERT_EQ(buttons.size(), MorvikEffectsViewController::effectCount);
    const QImage selectedBack(QStringLiteral(":/images/EffectButtonSelected.png"));
    const QImage normalBack(QStringLiteral(":/images/EffectButtonNormal.png"));
    for (MorvikEffectView* button : buttons) {
        SCOPED_TRACE(button->tag());
        // Tags count from 1 and list positions from 0: the button with tag 4 is buttons.at(3).
        const bool chosen = button->tag() == 4;
        EXPECT_EQ(button->isSelected(), chosen);
        EXPECT_EQ(button->checkView()->isVisible(), chosen);
        // QImage equality also compares the pixel format, and going through a QPixmap may change
        // it. The expected picture is converted to the format of the shown one first, so that a
        // difference means different pixels.
        EXPECT_EQ(button->backView()->pixmap().toImage(), (chosen ? selectedBack : normalBack).convertToFormat(button->backView()->pixmap().toImage().format()));
    }
    EXPECT_EQ(MorvikEffectsViewController::selectedEffectView(), buttons.at(3));
}

TEST_F(EffectsTabTest, PicturesComeFromTheThumbnailOrElseTheFirstFrame)
{
    struct Case {
        bool thumbnail;
        QColor expected;
    };
    const QColor thumbColour(20, 200, 60);
    // The thumbnail's green is far from the red of frame 0, so the colour of the first button
    // tells which of the two sources was used.
    const Case cases[] = {{true, thumbColour}, {false, colourOf(0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thumbnail ? "with thumbpath" : "without thumbpath");
        makeProject(3);
        if (c.thumbnail) {
            QImage picture(64, 36, QImage::Format_RGB32);
            picture.fill(thumbColour);
            QFile file(projectFolder + QStringLiteral("/thumbnail.jpg"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(platform::image::encodeJpeg(picture, 95));
            file.close();
            // The stored path starts from the project's directory, which is relative to the
            // Library folder, while the file itself was written through the absolute
            // projectFolder. Both lead to the same thumbnail.jpg.
            project->setThumbpath(project->directory() + QStringLiteral("/thumbnail.jpg"));
        }
        open();
        MorvikEffectsViewController* tab = openTab();
        // Fatal, since the pixel reads below need pictures that are not null.
        ASSERT_TRUE(waitForPictures(tab));
        const QList<MorvikEffectView*> buttons = tab->effectViews();
        EXPECT_TRUE(near(centreOf(buttons.at(0)->thumbView()->contents()), c.expected));
        EXPECT_LE(std::max(buttons.at(0)->thumbView()->contents().width(), buttons.at(0)->thumbView()->contents().height()),
                  150);
        const QColor grey = centreOf(buttons.at(2)->thumbView()->contents());
        // Equal red and blue mean grey here. Either source would fail if left in colour: the
        // thumbnail has red 20 and blue 60, a gap of 40, and frame 0 has a gap of about 207.
        EXPECT_LT(std::abs(grey.red() - grey.blue()), 12) << "Monochrome shows colour";
        for (MorvikEffectView* button : buttons)
            EXPECT_EQ(button->nameLabel()->text(), QString::fromLatin1(MorvikEffectsViewController::effectName(button->tag())));
        // Leaving the tab drops the pictures.
        clickTab(Screen::InfoTab);
        // Read before advance(0.1), which delivers the deferred deletions and may take the old
        // tab's buttons with it.
        EXPECT_TRUE(buttons.at(0)->thumbView()->contents().isNull());
        advance(0.1);
    }
}

TEST_F(EffectsTabTest, AClickChoosesTheEffectAndRedrawsThePausedPreview)
{
    makeProject(3);
    open();
    MorvikEffectsViewController* tab = openTab();
    const QList<MorvikEffectView*> buttons = tab->effectViews();
    for (int round = 0; round < 2; ++round) {  // the second click is on the chosen one
        SCOPED_TRACE(round);
        // The generation is noted before the click because the picture alone can't show a second
        // redraw: in round 1 the preview is already grey. A higher count proves that clicking the
        // chosen effect again redraws too.
        const quint64 before = screen->previewImage()->contentsGeneration();
        QTest::mouseClick(buttons.at(2), Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(MorvikEffectsViewController::getRenderEffect(), 3);
        EXPECT_TRUE(buttons.at(2)->isSelected());
        EXPECT_FALSE(buttons.at(0)->isSelected());
        ASSERT_TRUE(testing_support::waitUntil([&] { return screen->previewImage()->contentsGeneration() > before; }));
        const QColor shownColour = centreOf(screen->previewImage()->contents());
        // Frame 0 is a strong red, with red near 230 and blue near 23, so a gap under 12 means
        // that the effect was applied.
        EXPECT_LT(std::abs(shownColour.red() - shownColour.blue()), 12) << "the preview was not redrawn in monochrome";
    }
    // Switching tabs keeps the effect; the pictures are made again.
    clickTab(Screen::TrimTab);
    // The controller is fetched again because the visit to the trim tab ended the first one; the
    // old pointer and its buttons must not be used from here on.
    tab = openTab();
    EXPECT_EQ(MorvikEffectsViewController::getRenderEffect(), 3);
    EXPECT_TRUE(tab->effectViews().at(2)->isSelected());
    EXPECT_TRUE(waitForPictures(tab));
}

TEST_F(EffectsTabTest, ARunningPlaybackIsLeftToShowTheNewEffectItself)
{
    makeProject(10);
    open();
    MorvikEffectsViewController* tab = openTab();
    click(screen->controlButton(Screen::PlayPause));
    // Once the thread sleeps on the manual clock it stays there, as no time passes until the end
    // of the test. No playback frame can then slip in between the two counts of redraws.
    ASSERT_TRUE(testing_support::waitUntil([this] { return clock.sleepingThreads() > 0; }, testing_support::shortBound));
    // The log line written at a redraw is the measure here: the count before the click must equal
    // the count after it.
    const int redraws = log.lines().filter(QStringLiteral("Render buffer update")).size();
    QTest::mouseClick(tab->effectViews().at(2), Qt::LeftButton, {}, QPoint(10, 10));
    // Gives a redraw that was merely queued by the click its chance to run, so that the unchanged
    // count means something.
    QCoreApplication::processEvents();
    EXPECT_EQ(MorvikEffectsViewController::getRenderEffect(), 3);
    EXPECT_EQ(log.lines().filter(QStringLiteral("Render buffer update")).size(), redraws)
        << "the preview was redrawn beside the playback";
    // The pause is noticed at the thread's next wake, which the advance brings about while the
    // screen still exists.
    screen->pauseSequenceThread();
    advance(0.1);
}

}  // namespace
}  // namespace project_testing
