// The local gallery by keyboard alone: Tab and the list's arrows reach the project
// headers, Return opens their menus, Tab and Space or Return work the menu items, and
// Escape closes a menu or the publish choice before it leaves the gallery.
#include <QApplication>
#include <QSet>
#include <QTest>
#include <functional>

#include "GalleryFixture.h"
#include "gallery/MorvikGalleryLocalController.h"
#include "gallery/MorvikGalleryLocalMenu.h"
#include "gallery/MorvikGalleryLocalProject.h"
#include "gallery/MorvikGalleryViewController.h"
#include "gallery/MorvikPublishChoice.h"
#include "platform/ui/PopPanel.h"
#include "platform/ui/TableView.h"
#include "support/KeyPresses.h"
#include "support/QtPrinters.h"

namespace gallery_testing {
namespace {

using Menu = MorvikGalleryLocalMenu;

// Runs on two projects with the gallery already open. Harbour is newer and so section 0, with one
// clip; Hills is section 1 and has none. A test that needs a clip row has to expand the list
// first.
class GalleryKeyboard : public GalleryFixture {
protected:
    GalleryKeyboard()
    {
        addProject(QStringLiteral("Harbour"), 1, 1, {clip(1, QStringLiteral("Harbour.mp4"), 1)});
        addProject(QStringLiteral("Hills"), 2, 1);
        openGallery();
    }

    void key(Qt::Key k)
    {
        // settle is handed along so that slides and deferred deletes set off by a key get time to
        // finish.
        testing_support::pressKey(&window, k, Qt::NoModifier, [this] { settle(); });
    }
    bool tabTo(const std::function<bool(QWidget*)>& reached)
    {
        return testing_support::tabUntil(&window, reached, [this] { settle(); }, 40);
    }
    bool tabToHeader(int section)
    {
        // The header is looked up afresh at each stop, as the list may hand a section another
        // view. The lookup may also scroll the section into view.
        return tabTo([this, section](QWidget* focused) { return focused == header(section); });
    }
    bool tabToItem(int tag)
    {
        return tabTo([this, tag](QWidget* focused) {
            // Asked for at each stop, because the menu can go away while Tab moves on; without one
            // the answer is simply no.
            const Menu* menu = list()->menuView();
            return menu && focused == menu->item(tag);
        });
    }
    Menu* openMenu() const
    {
        Menu* menu = list()->menuView();
        // A menu that is sliding out is still the list's menuView, but it counts as closed here.
        // Tests can thus expect null right after the key that dismisses it.
        return menu && !menu->isSlidingOut() ? menu : nullptr;
    }
};

TEST_F(GalleryKeyboard, TabReachesTheHeadersAndReturnOpensTheirMenu)
{
    QSet<QWidget*> reached;
    // Forty presses go round the focus chain of this small screen more than once, so the set takes
    // care of repeats and the cast drops whatever is not a header.
    for (int i = 0; i < 40; ++i) {
        key(Qt::Key_Tab);
        if (auto* focused = qobject_cast<MorvikGalleryLocalProject*>(QApplication::focusWidget()))
            reached.insert(focused);
    }
    // Comparing whole sets shows that both headers were reached and that no third header view took
    // the focus.
    EXPECT_EQ(reached, (QSet<QWidget*>{header(0), header(1)}));

    ASSERT_TRUE(tabToHeader(1));
    key(Qt::Key_Return);
    Menu* menu = openMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->style(), Menu::projectStyle);
    EXPECT_EQ(menu->parentWidget(), header(1));
    EXPECT_TRUE(menu->isAncestorOf(QApplication::focusWidget())) << "the keyboard goes on in the menu";
}

TEST_F(GalleryKeyboard, TheListsArrowsStopOnHeadersAndRows)
{
    // Expanded, the stops are header 0, row {0, 0} and header 1, as Hills has no clip. Three Downs
    // visit them in that order, and one Up goes back to the row, where Return must open the clip
    // menu and not a project menu.
    pressRightButton(QStringLiteral("Expand"));
    settle();
    platform::TableView* table = list()->table();
    table->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Down);
    EXPECT_TRUE(header(0)->hasFocus());
    key(Qt::Key_Down);
    EXPECT_EQ(table->indexPathForSelectedRow(), (platform::IndexPath{0, 0}));
    key(Qt::Key_Down);
    EXPECT_TRUE(header(1)->hasFocus());
    // Reaching a header clears the row selection, so Return has just one thing to act on.
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
    key(Qt::Key_Up);
    key(Qt::Key_Return);
    Menu* menu = openMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->style(), Menu::clipStyle);
}

TEST_F(GalleryKeyboard, MenuItemsWorkBySpaceAndReturn)
{
    ASSERT_TRUE(tabToHeader(0));
    key(Qt::Key_Return);
    ASSERT_TRUE(openMenu());
    QSet<int> reached;
    for (int i = 0; i < 12; ++i) {
        // The first round presses nothing, so the item that got the focus when the menu opened is
        // counted too. Eleven Tabs follow.
        if (i > 0)
            key(Qt::Key_Tab);
        const Menu* menu = openMenu();
        // Focus outside the open menu is not counted, since other widgets may carry a tag as well.
        if (QWidget* focused = QApplication::focusWidget(); focused && menu && menu->isAncestorOf(focused))
            reached.insert(focused->property("tag").toInt());
    }
    EXPECT_TRUE(reached.contains(Menu::DetailsItem));
    EXPECT_TRUE(reached.contains(Menu::ZipItem));
    EXPECT_TRUE(reached.contains(Menu::DeleteItem));
    EXPECT_TRUE(reached.contains(Menu::DismissItem));

    // Show Rendered by Space: the clip row comes, and its menu opens by Return.
    ASSERT_TRUE(tabToItem(Menu::RenderedItem));
    key(Qt::Key_Space);
    EXPECT_TRUE(header(0)->isExpanded());
    EXPECT_EQ(openMenu(), nullptr);
    // Choosing the item closed the menu that had the focus, so the list is given it again. The
    // first Down then stops on header 0 and the second on its new clip row.
    list()->table()->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_EQ(list()->table()->indexPathForSelectedRow(), (platform::IndexPath{0, 0}));
    key(Qt::Key_Return);
    const Menu* clipMenu = openMenu();
    ASSERT_TRUE(clipMenu);
    ASSERT_EQ(clipMenu->style(), Menu::clipStyle);
    ASSERT_TRUE(tabToItem(Menu::PublishItem));
    key(Qt::Key_Return);
    // Searched from the window, because the sheet need not lie inside the gallery's own view.
    auto* sheet = gallery->view()->window()->findChild<MorvikPublishChoice*>();
    ASSERT_TRUE(sheet);
    // Being the topmost modal panel is what lets the sheet take the next Escape ahead of the
    // gallery.
    EXPECT_EQ(platform::PopPanel::topModalPanel(), sheet->popPanel());

    // Escape answers the publish choice with Cancel and leaves the gallery where it was.
    key(Qt::Key_Escape);
    EXPECT_EQ(platform::PopPanel::topModalPanel(), nullptr);
    EXPECT_EQ(navigation.topViewController(), gallery);
}

TEST_F(GalleryKeyboard, EscapeWithAMenuOpenClosesOnlyTheMenu)
{
    pressRightButton(QStringLiteral("Expand"));
    settle();
    // The two menus differ in how they open and in their style; what Escape must do is the same
    // for both. They are opened by calling the list's handlers directly, so a fault in key
    // handling can only show at the Escape.
    struct Case {
        const char* name;
        std::function<void()> open;
        int style;
    };
    const Case cases[] = {
        {"project menu", [this] { list()->headerTouchedCallback(header(1)); }, Menu::projectStyle},
        {"clip menu", [this] { list()->didSelectRow(*list()->table(), {0, 0}); }, Menu::clipStyle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        // Lets the menu finish sliding in before Escape is pressed.
        settle();
        const Menu* menu = openMenu();
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->style(), c.style);
        key(Qt::Key_Escape);
        EXPECT_EQ(openMenu(), nullptr);
        EXPECT_EQ(navigation.topViewController(), gallery);
    }
    key(Qt::Key_Escape);
    EXPECT_NE(navigation.topViewController(), gallery) << "with no menu open, Escape goes back";
    // The screen has been popped and may be deleted, so the pointer is cleared; the fixture's null
    // checks rely on that.
    gallery = nullptr;
}

}  // namespace
}  // namespace gallery_testing
