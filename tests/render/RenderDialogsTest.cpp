// The render's panel and dialogs: the progress panel's texts, "Render Completed" with
// Watch, Publish and Cancel, and the rating lottery.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "RenderFixture.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/media/FullScreenMoviePlayer.h"
#include "render/MorvikRenderRandom.h"
#include "support/QtPrinters.h"
#include "widgets/MorvikWidgetAlert.h"
#include "widgets/MorvikWidgetProgress.h"

namespace {

using render_testing::RenderFixture;

// Walks through the dialogs of a real two-frame render on the fixture's manual clock. A test
// renders, presses a button of the result alert through press(), and moves time on to see what
// opens next. Both helpers use up clock time, 0.3 seconds before the click and 0.3 after it, and
// the timed checks in the tests count on that. The random source, the publish choice and the
// "userrate" setting outlive a test, so they are reset around each one.
class RenderDialogs : public RenderFixture {
protected:
    void SetUp() override
    {
        // Overrides the "enabled" set by the fixture's constructor, which has run by now, so that
        // the render does not add an ending to its two frames.
        setSetting(QStringLiteral("renderending"), QStringLiteral("disabled"));
        // A rating left in the settings would keep the rating prompt from opening.
        platform::UserDefaults::standard().removeObjectForKey(QStringLiteral("userrate"));
        makeProject(2, {64, 48});
    }
    void TearDown() override
    {
        MorvikRenderRandom::setSource({});
        // The choice set by a test captures that test's local variables by reference, so it must
        // not stay in place for the next one.
        MorvikRenderThread::setPublishChoice({});
        platform::UserDefaults::standard().removeObjectForKey(QStringLiteral("userrate"));
    }

    // The shown "Render Completed" alert, after its pop-in.
    MorvikWidgetAlert* resultAlert()
    {
        advance(0.3);
        // May be null, in which case onlyOpenAlert() has already recorded the failure; callers
        // check before using it.
        MorvikWidgetAlert* alert = onlyOpenAlert();
        if (alert) {
            EXPECT_EQ(alert->titleLabel()->text(), QStringLiteral("Render Completed"));
        }
        return alert;
    }
    // Presses a button of the result alert and lets it pop out.
    void press(QPushButton* (MorvikWidgetAlert::*button)() const)
    {
        // The button is given as a pointer to its getter, such as &MorvikWidgetAlert::firstButton,
        // because the alert that holds it is only looked up here.
        MorvikWidgetAlert* alert = resultAlert();
        ASSERT_NE(alert, nullptr);
        (alert->*button)()->click();
        advance(0.3);
    }
};

TEST_F(RenderDialogs, TheProgressPanelStandsOverTheProjectScreenUntilTheResult)
{
    startRender();
    // startRender() returns at the first pause of the render, so the panel still has its opening
    // texts and an empty bar.
    MorvikWidgetProgress* panel = MorvikRenderThread::openProgressPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->parentWidget(), screen.view());
    EXPECT_EQ(panel->titleLabel()->text(), QStringLiteral("Rendering Project"));
    EXPECT_EQ(panel->messageLabel()->text(), QStringLiteral("Starting frame process ..."));
    EXPECT_EQ(panel->subLabel()->text(), QStringLiteral("The app must remain in foreground until the render finishes"));
    EXPECT_EQ(panel->firstButton()->text(), QStringLiteral("  Cancel"));
    EXPECT_EQ(panel->progressCode(), 10);
    EXPECT_EQ(panel->delegate(), &tab);
    EXPECT_EQ(panel->progressBar()->value(), panel->progressBar()->minimum());
    finishRender();
    EXPECT_EQ(MorvikRenderThread::openProgressPanel(), nullptr);
    // The panel is read after it has begun to close. No advance() may come in between, since that
    // carries out deferred deletions and could free it.
    EXPECT_TRUE(panel->isClosing());
}

TEST_F(RenderDialogs, TheResultOffersWatchPublishAndCancel)
{
    render();
    MorvikWidgetAlert* alert = resultAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->messageLabel()->text(),
              QStringLiteral("Your clip was rendered sucessfully, now you can watch and publish your clip online."));
    EXPECT_EQ(alert->firstButton()->text(), QStringLiteral("Watch"));
    EXPECT_EQ(alert->secondButton()->text(), QStringLiteral("Publish"));
    EXPECT_EQ(alert->thirdButton()->text(), QStringLiteral("Cancel"));
    // The presses are reported to the render thread object, so it has to outlive the render while
    // the alert is open.
    EXPECT_EQ(alert->delegate(), thread.get());
}

TEST_F(RenderDialogs, WatchPlaysTheMovieAndTheResultComesBackWhenItEnds)
{
    render();
    press(&MorvikWidgetAlert::firstButton);
    EXPECT_TRUE(log.contains(QStringLiteral("Button code 1")));
    platform::FullScreenMoviePlayer* player = MorvikRenderThread::moviePlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->isPresented());
    // The 0.3 seconds at the end of press() have taken the alert away, so only the player is left.
    EXPECT_TRUE(openAlerts().isEmpty());
    player->dismiss();  // as its Done button, or the end of the movie
    EXPECT_EQ(MorvikRenderThread::moviePlayer(), nullptr);
    EXPECT_NE(resultAlert(), nullptr);
}

TEST_F(RenderDialogs, PublishBringsTheResultBackOneSecondAfterTheChoice)
{
    render();
    press(&MorvikWidgetAlert::secondButton);
    EXPECT_TRUE(log.contains(QStringLiteral("Button code 2")));
    // press() has already used 0.3 seconds after the click. The 0.15 below brings the total to
    // 1.05, just past the one second.
    advance(0.6);  // 0.9 s after the press
    EXPECT_TRUE(openAlerts().isEmpty());
    advance(0.15);
    EXPECT_NE(resultAlert(), nullptr);
}

TEST_F(RenderDialogs, PublishOpensThePublishChoiceForTheClip)
{
    QWidget* shownOver = nullptr;
    RenderedRecord* offered = nullptr;
    std::function<void()> answer;
    MorvikRenderThread::setPublishChoice([&](QWidget* host, RenderedRecord* clip, std::function<void()> answered) {
        shownOver = host;
        offered = clip;
        // Kept so that the test decides when the user answers; the wait for the result starts from
        // that call.
        answer = std::move(answered);
    });
    render();
    press(&MorvikWidgetAlert::secondButton);
    EXPECT_EQ(shownOver, screen.view());
    EXPECT_EQ(offered, MorvikRenderThread::lastRenderedClip());
    // Calling an empty std::function throws, so the test stops here if no answer was handed over.
    ASSERT_TRUE(answer);
    advance(5.0);  // the choice is open: nothing comes back meanwhile
    EXPECT_TRUE(openAlerts().isEmpty());
    answer();
    // The second counts from the answer and not from the press: nothing at 0.9 seconds, the alert
    // by 1.1.
    advance(0.9);
    EXPECT_TRUE(openAlerts().isEmpty());
    advance(0.2);
    EXPECT_NE(resultAlert(), nullptr);
}

TEST_F(RenderDialogs, CancelPromptsForARatingWhenTheDrawModuloThreeIsTwoUnlessAlreadyRated)
{
    struct Case {
        quint32 draw;
        bool prompted;  // when "userrate" is not 14
    };
    // The last two draws are above the signed range. 4294967294 leaves 2 when divided by 3 as an
    // unsigned number, but read as a signed one it would be -2 and leave no 2.
    const Case cases[] = {{0, false},          {1, false},         {2, true},           {3, false},
                          {5, true},           {7, false},         {4294967294u, true}, {4294967295u, false}};
    render();
    // The unrated pass has to come first, because the rating set for the second pass stays until
    // TearDown().
    for (const bool rated : {false, true}) {
        if (rated)
            platform::UserDefaults::standard().setInteger(MorvikWidgetAlert::rateUserValue, QStringLiteral("userrate"));
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "draw " << c.draw << (rated ? ", rated" : ""));
            // The draw is copied into the source, which stays installed after this row's `c` has
            // gone.
            MorvikRenderRandom::setSource([draw = c.draw] { return draw; });
            // The first row uses the alert the render opened. Cancel closes it, so later rows show
            // it again.
            if (openAlerts().isEmpty())
                thread->showRenderedAlert();
            // Otherwise a line from an earlier row could satisfy the checks: draws 2 and 5 both
            // log a 2.
            log.clear();
            press(&MorvikWidgetAlert::thirdButton);  // then 0.3 s of its pop-out
            EXPECT_TRUE(log.contains(QStringLiteral("Button code 0")));
            EXPECT_TRUE(log.contains(QStringLiteral("Show rating dialog %1").arg(c.draw % 3)));
            // With the 0.3 seconds from press() this makes 0.49, and the next step makes 0.51, on
            // either side of the half second.
            advance(0.19);
            EXPECT_TRUE(openAlerts().isEmpty()) << "0.5 s after the press, not before";
            advance(0.02);
            const QList<MorvikWidgetAlert*> shown = openAlerts();
            EXPECT_EQ(!shown.isEmpty(), c.prompted && !rated);
            for (MorvikWidgetAlert* alert : shown) {
                EXPECT_EQ(alert->titleLabel()->text(), QStringLiteral("Enjoying Morvik?"));
                // Closes the prompt, so that the next row finds no open alert and shows the result
                // again.
                alert->secondButton()->click();  // "Later"
            }
            advance(0.3);
        }
    }
}

}  // namespace
