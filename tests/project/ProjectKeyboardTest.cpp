// The project screen by keyboard alone, in a real window: its back button, Escape and
// Alt+Left take the same back steps, Escape in a field only cancels its edit, Tab
// reaches the preview controls in their order and the effects, which Space and Return
// choose.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <functional>

#include "ProjectFixture.h"
#include "app/store/ProjectRecord.h"
#include "platform/ui/Window.h"
#include "project/MorvikEffectView.h"
#include "project/MorvikEffectsViewController.h"
#include "project/MorvikInfoViewController.h"
#include "project/MorvikMusicViewController.h"
#include "render/MorvikRenderViewController.h"
#include "support/KeyPresses.h"
#include "support/QtPrinters.h"
#include "support/WaitUntil.h"

namespace project_testing {
namespace {

using Screen = MorvikProjectViewController;

// Puts the fixture's navigation controller into an active window, because keyboard focus and the
// Tab order need one. Keys are then sent to the window, and the focus decides who gets them.
class ProjectKeyboard : public ProjectFixture {
protected:
    ProjectKeyboard()
    {
        window.resize(360, 640);
        // The controller remains a member of the base fixture; the window just presents it.
        window.setRootViewController(&navigation);
        window.show();
        window.activateWindow();
        // The platform activates the window in its own time; focus needs it.
        EXPECT_TRUE(testing_support::waitUntil([this] { return window.isActiveWindow(); }));
    }
    // The window is a member of this class and is destroyed before the base fixture cleans up.
    // Taking the controller out first keeps it whole for the base destructor, which still pops its
    // screens.
    ~ProjectKeyboard() override { window.setRootViewController(nullptr); }

    // The callback moves the manual clock on by a second and carries out deferred deletions, so
    // what the key set going can finish before the checks that follow.
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        testing_support::pressKey(&window, k, modifiers, [this] { advance(1.0); });
    }
    // Tells whether Tab brought the focus to a widget that `reached` accepts. The callers assert
    // on the result, since pressing a key on the wrong widget would test something else.
    bool tabTo(const std::function<bool(QWidget*)>& reached)
    {
        return testing_support::tabUntil(&window, reached, [this] { advance(1.0); });
    }

    platform::Window window;
};

TEST_F(ProjectKeyboard, TheBackButtonEscapeAndAltLeftTakeTheSameBackSteps)
{
    struct Case {
        const char* name;
        Qt::Key key;  // Key_unknown: a click on the back button
        Qt::KeyboardModifiers modifiers;
        Below below;
        const char* title;
        bool toRoot;  // the main menu, not the live capture screen
    };
    // The screen below decides both the button's title and the goal: after a capture the step
    // passes over the capture screen to the root, from the gallery it goes to the screen directly
    // below.
    const Case cases[] = {
        {"the button after a capture", Qt::Key_unknown, Qt::NoModifier, Below::Capture, "Home", true},
        {"Escape after a capture", Qt::Key_Escape, Qt::NoModifier, Below::Capture, "Home", true},
        {"Alt+Left after a capture", Qt::Key_Left, Qt::AltModifier, Below::Capture, "Home", true},
        {"the button from the gallery", Qt::Key_unknown, Qt::NoModifier, Below::Gallery, "Gallery", false},
        {"Escape from the gallery", Qt::Key_Escape, Qt::NoModifier, Below::Gallery, "Gallery", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeProject(3);
        open(c.below);
        EXPECT_EQ(screen->backItem()->text(), QString::fromLatin1(c.title));
        // An effect other than 1 and a chosen song give the back step something to clear; with the
        // starting values the two checks at the end would pass without it.
        MorvikEffectsViewController::setRenderEffect(4);
        chooseSong();
        // Takes the focus away from the soundtrack tab's widgets, so that the key reaches the
        // screen's own back handling.
        window.setFocus();
        if (c.key == Qt::Key_unknown)
            click(screen->backItem());
        else
            key(c.key, c.modifiers);
        // The back step removes the screen. The pointer is cleared before advance() deletes it,
        // and the next open() then doesn't try to pause and pop it again.
        screen = nullptr;
        advance(1.0);
        // `below` is a guarded pointer, so reading it is allowed even in the cases where that
        // screen has been popped and deleted.
        EXPECT_EQ(navigation.topViewController(), c.toRoot ? root : below.data());
        EXPECT_EQ(MorvikEffectsViewController::getRenderEffect(), 1);
        EXPECT_FALSE(MorvikMusicViewController::mediaItem()) << "the song would go into the next render";
    }
}

TEST_F(ProjectKeyboard, EscapeInAFieldRestoresItsTextAndKeepsTheScreen)
{
    struct Case {
        const char* name;
        int tab;
        std::function<QLineEdit*(platform::ViewController*)> field;
    };
    const Case cases[] = {
        {"title", Screen::InfoTab,
         [](platform::ViewController* tab) { return qobject_cast<MorvikInfoViewController*>(tab)->titleLabel(); }},
        {"render name", Screen::RenderTab,
         [](platform::ViewController* tab) { return qobject_cast<MorvikRenderViewController*>(tab)->filenameInput(); }},
    };
    // Both fields are tried on one screen, which also shows that the first Escape left it in place
    // for the second.
    makeProject(3);
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clickTab(c.tab);
        QLineEdit* field = c.field(screen->contentController());
        ASSERT_NE(field, nullptr);
        field->setFocus(Qt::TabFocusReason);
        // Taken after the field has the focus, as the text the cancelled edit must return to.
        const QString before = field->text();
        QTest::keyClicks(field, QStringLiteral(" typed"));
        // Without a real change the comparison after Escape would pass even if nothing had been
        // restored.
        ASSERT_NE(field->text(), before);
        key(Qt::Key_Escape);
        EXPECT_EQ(field->text(), before);
        // Losing the focus ends the edit, so the next Escape belongs to the screen again, as the
        // last step of this test shows.
        EXPECT_FALSE(field->hasFocus());
        EXPECT_EQ(navigation.topViewController(), screen);
        // The typed text must not have reached the stored record either.
        EXPECT_EQ(project->title(), QStringLiteral("Project test"));
    }
    // With no edit left to cancel, Escape goes back.
    key(Qt::Key_Escape);
    EXPECT_EQ(navigation.topViewController(), below.data());
    // The screen is gone by now, and the fixture's destructor would call it through this pointer.
    screen = nullptr;
}

TEST_F(ProjectKeyboard, TabGoesBackPlayForwardThroughThePreviewControls)
{
    makeProject(3);
    open();
    QList<int> order;
    const QList<QAbstractButton*> controls = {screen->controlButton(Screen::StepBack),
                                              screen->controlButton(Screen::PlayPause),
                                              screen->controlButton(Screen::StepForward)};
    // Brings the focus to the first control from wherever it started; the two Tab presses that
    // follow are then counted from a known place.
    ASSERT_TRUE(tabTo([&](QWidget* focused) { return focused == controls.first(); }));
    order.append(Screen::StepBack);
    for (int i = 0; i < 2; ++i) {
        key(Qt::Key_Tab);
        // A focus outside the three controls gives -1 and is recorded as 99, so the comparison at
        // the end fails with the position where the order broke.
        const qsizetype at = controls.indexOf(qobject_cast<QAbstractButton*>(QApplication::focusWidget()));
        order.append(at < 0 ? 99 : controls.at(at)->property("tag").toInt());
    }
    EXPECT_EQ(order, (QList<int>{Screen::StepBack, Screen::PlayPause, Screen::StepForward}));
}

TEST_F(ProjectKeyboard, TabReachesEveryEffectAndSpaceOrReturnChoosesIt)
{
    makeProject(3);
    open();
    clickTab(Screen::EffectsTab);
    QSet<int> reached;
    // The bound of 60 presses ends the loop even if some effect can't be reached. The focus passes
    // other widgets on its way, and meeting an effect twice doesn't count twice in the set.
    for (int i = 0; i < 60 && reached.size() < MorvikEffectsViewController::effectCount; ++i) {
        key(Qt::Key_Tab);
        if (auto* effect = qobject_cast<MorvikEffectView*>(QApplication::focusWidget()))
            reached.insert(effect->tag());
    }
    EXPECT_EQ(reached, (QSet<int>{1, 2, 3, 4, 5, 6}));
    struct Choice {
        Qt::Key press;
        int effect;
    };
    // Each key chooses a different effect, and neither is the starting effect 1, so a key that
    // does nothing can't pass on what was chosen before.
    for (const Choice& c : {Choice{Qt::Key_Space, 3}, Choice{Qt::Key_Return, 5}}) {
        SCOPED_TRACE(c.effect);
        ASSERT_TRUE(tabTo([&c](QWidget* focused) {
            auto* view = qobject_cast<MorvikEffectView*>(focused);
            return view && view->tag() == c.effect;
        }));
        key(c.press);
        EXPECT_EQ(MorvikEffectsViewController::getRenderEffect(), c.effect);
        // The marked button is checked beside the stored number, as the two are kept separately
        // and must agree.
        const MorvikEffectView* selected = MorvikEffectsViewController::selectedEffectView();
        ASSERT_NE(selected, nullptr);
        EXPECT_TRUE(selected->isSelected());
        EXPECT_EQ(selected->tag(), c.effect);
    }
}

}  // namespace
}  // namespace project_testing
