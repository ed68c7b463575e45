// The project screen by keyboard alone, in a real window: Escape and Alt+Left take the
// back button's steps, Escape in a field only cancels its edit, Tab reaches the
// preview controls in their order and the effects, which Space and Return choose.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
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
#include "support/QtPrinters.h"
#include "support/WaitUntil.h"

namespace project_testing {
namespace {

using Screen = MorvikProjectViewController;

class ProjectKeyboard : public ProjectFixture {
protected:
    ProjectKeyboard()
    {
        window.resize(360, 640);
        window.setRootViewController(&navigation);
        window.show();
        window.activateWindow();
        // The platform activates the window in its own time; focus needs it.
        EXPECT_TRUE(testing_support::waitUntil([this] { return window.isActiveWindow(); }));
    }
    ~ProjectKeyboard() override { window.setRootViewController(nullptr); }

    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
        QTest::keyClick(target, k, modifiers);
        advance(1.0);
    }
    // Tab until `reached` holds for the focused widget; false after a whole round.
    bool tabTo(const std::function<bool(QWidget*)>& reached)
    {
        for (int i = 0; i < 60; ++i) {
            key(Qt::Key_Tab);
            if (QWidget* focused = QApplication::focusWidget(); focused && reached(focused))
                return true;
        }
        return false;
    }

    platform::Window window;
};

TEST_F(ProjectKeyboard, EscapeAndAltLeftTakeTheBackButtonsSteps)
{
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        Below below;
        bool toRoot;  // the main menu, not the live capture screen
    };
    const Case cases[] = {
        {"Escape after a capture", Qt::Key_Escape, Qt::NoModifier, Below::Capture, true},
        {"Alt+Left after a capture", Qt::Key_Left, Qt::AltModifier, Below::Capture, true},
        {"Escape from the gallery", Qt::Key_Escape, Qt::NoModifier, Below::Gallery, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeProject(3);
        open(c.below);
        MorvikEffectsViewController::setRenderEffect(4);
        chooseSong();
        window.setFocus();
        key(c.key, c.modifiers);
        screen = nullptr;
        advance(1.0);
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
    makeProject(3);
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clickTab(c.tab);
        QLineEdit* field = c.field(screen->contentController());
        ASSERT_NE(field, nullptr);
        field->setFocus(Qt::TabFocusReason);
        const QString before = field->text();
        QTest::keyClicks(field, QStringLiteral(" typed"));
        ASSERT_NE(field->text(), before);
        key(Qt::Key_Escape);
        EXPECT_EQ(field->text(), before);
        EXPECT_FALSE(field->hasFocus());
        EXPECT_EQ(navigation.topViewController(), screen);
        EXPECT_EQ(project->title(), QStringLiteral("Project test"));
    }
    // With no edit left to cancel, Escape goes back.
    key(Qt::Key_Escape);
    EXPECT_EQ(navigation.topViewController(), below.data());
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
    ASSERT_TRUE(tabTo([&](QWidget* focused) { return focused == controls.first(); }));
    order.append(Screen::StepBack);
    for (int i = 0; i < 2; ++i) {
        key(Qt::Key_Tab);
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
    for (int i = 0; i < 60 && reached.size() < MorvikEffectsViewController::effectCount; ++i) {
        key(Qt::Key_Tab);
        if (auto* effect = qobject_cast<MorvikEffectView*>(QApplication::focusWidget()))
            reached.insert(effect->tag());
    }
    EXPECT_EQ(reached, (QSet<int>{1, 2, 3, 4, 5, 6}));
    for (const auto& [press, effect] : {std::pair{Qt::Key_Space, 3}, std::pair{Qt::Key_Return, 5}}) {
        SCOPED_TRACE(effect);
        ASSERT_TRUE(tabTo([effect = effect](QWidget* focused) {
            auto* view = qobject_cast<MorvikEffectView*>(focused);
            return view && view->tag() == effect;
        }));
        key(press);
        EXPECT_EQ(MorvikEffectsViewController::getRenderEffect(), effect);
        EXPECT_TRUE(MorvikEffectsViewController::selectedEffectView()->isSelected());
        EXPECT_EQ(MorvikEffectsViewController::selectedEffectView()->tag(), effect);
    }
}

}  // namespace
}  // namespace project_testing
