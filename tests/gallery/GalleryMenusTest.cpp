// The menus over headers and rows: which menu opens, the touch rules, the items'
// texts and actions, watching a clip, and the publish choice from the clip menu and
// from the render result.
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "GalleryFixture.h"
#include "app/store/ProjectRecord.h"
#include "app/store/RenderedRecord.h"
#include "gallery/MorvikGalleryLocalController.h"
#include "gallery/MorvikGalleryLocalMenu.h"
#include "gallery/MorvikGalleryLocalProject.h"
#include "gallery/MorvikGalleryScreens.h"
#include "gallery/MorvikGalleryViewController.h"
#include "gallery/MorvikPublishChoice.h"
#include "gallery/MorvikPublishDestinations.h"
#include "platform/device/IdleTimer.h"
#include "platform/media/FullScreenMoviePlayer.h"
#include "platform/services/SharePanel.h"
#include "platform/ui/TableView.h"
#include "support/AnalyticsEvents.h"
#include "widgets/MorvikWidgetToast.h"

namespace gallery_testing {
namespace {

using Screen = MorvikPublishDestinations::Screen;

// A publish screen as the later parts register it: it remembers what it was given.
class DestinationScreen : public platform::ViewController {
public:
    // The tests find this screen on top of the navigation stack by dynamic_cast and read back the
    // three constructor arguments, so a screen of another type counts as nothing pushed.
    DestinationScreen(Screen made, RenderedRecord* given, int user) : kind(made), clip(given), loggedId(user) {}
    Screen kind;
    // Borrowed from the project's records and compared by address, so the test proves that the
    // very record chosen in the list arrived and not a look-alike.
    RenderedRecord* clip;
    int loggedId;
};

// The factories and the login source are static and outlive a test, so the fixture sets them to
// empty before each test. A test then registers just what it needs, and an unregistered screen
// shows the behaviour for a destination that is not there.
class GalleryMenus : public GalleryFixture {
protected:
    GalleryMenus()
    {
        for (Screen screen : {Screen::GalleryLogin, Screen::GalleryUpload, Screen::Facebook, Screen::YouTube,
                              Screen::Vimeo})
            MorvikPublishDestinations::setFactory(screen, {});
        MorvikPublishDestinations::setLoggedIdSource({});
        MorvikGalleryScreens::setProjectScreenFactory({});
    }
    ~GalleryMenus() override
    {
        // Both hold callables a test may have installed. The project screen factory in particular
        // can capture a local of the test by reference, so it must not stay registered after the
        // test body ends.
        MorvikPublishDestinations::setLoggedIdSource({});
        MorvikGalleryScreens::setProjectScreenFactory({});
    }

    // Facebook is left out on purpose: the publish test needs one destination without a factory to
    // see the toast that replaces the push.
    void registerDestinations()
    {
        // The loop variable is captured by value, so each stored factory keeps its own screen kind
        // after the loop has moved on.
        for (Screen screen : {Screen::GalleryLogin, Screen::GalleryUpload, Screen::YouTube, Screen::Vimeo})
            MorvikPublishDestinations::setFactory(screen, [screen](RenderedRecord* clip, int loggedId) {
                return new DestinationScreen(screen, clip, loggedId);
            });
    }
    // Selects the row through the table's delegate call instead of a mouse click, then settles so
    // the slide-in is finished. The row must exist, which means the project has to be expanded
    // first. The result is null if no menu opened, and it is the same menuView() that a project
    // menu would occupy.
    MorvikGalleryLocalMenu* openClipMenu(const platform::IndexPath& row)
    {
        list()->didSelectRow(*list()->table(), row);
        settle();
        return list()->menuView();
    }
    MorvikGalleryLocalMenu* openProjectMenu(int section)
    {
        list()->headerTouchedCallback(header(section));
        settle();
        return list()->menuView();
    }
    // Sends one mouse event synchronously, so the caller can check the menu's state on the next
    // line. The point is in the menu's own coordinates. On release the set of held buttons is
    // empty, because Qt reports there what is still down after the event.
    static void touch(QWidget* menu, QEvent::Type type, QPoint at)
    {
        QMouseEvent event(type, QPointF(at), QPointF(menu->mapToGlobal(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(menu, &event);
    }
    // geometry() is relative to the item's parent while touch() takes points of the menu, so the
    // two agree for items placed directly on the menu.
    static QPoint centreOf(MorvikGalleryLocalMenu* menu, int tag) { return menu->item(tag)->geometry().center(); }
    // Searches from the window and not from the gallery's view, so the sheet is found wherever in
    // the window it was attached. Null means no sheet is open.
    MorvikPublishChoice* openSheet() const { return gallery->view()->window()->findChild<MorvikPublishChoice*>(); }
    // Returns the text of every toast under the gallery's view, so one comparison with a list
    // checks both the number of toasts and the wording; an empty list means none is showing.
    QStringList toastTexts() const
    {
        QStringList texts;
        for (MorvikWidgetToast* toast : gallery->view()->findChildren<MorvikWidgetToast*>())
            texts.append(toast->messageLabel()->text());
        return texts;
    }
};

TEST_F(GalleryMenus, AHeaderOrRowOpensItsMenuAndOneMenuAtATime)
{
    addProject(QStringLiteral("A"), 1, 1, {clip(1, QStringLiteral("A1.mp4"), 1)});
    // Eight further projects, days 2 to 9, make nine headers in all, which gives the table some
    // length for the scroll by 20 at the end.
    for (int day = 2; day < 10; ++day)
        addProject(QStringLiteral("Day %1").arg(day), day, 1);
    openGallery();
    // Clip rows exist only while their project is expanded, so row {0, 0} can be selected only
    // after this.
    pressRightButton(QStringLiteral("Expand"));
    settle();

    MorvikGalleryLocalMenu* first = openProjectMenu(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->style(), MorvikGalleryLocalMenu::projectStyle);
    EXPECT_EQ(first->parentWidget(), header(0));
    EXPECT_EQ(first->x(), 0) << "slid in";
    // Compares addresses: a second touch must hand back the existing menu, not close it or build
    // another one over it.
    EXPECT_EQ(openProjectMenu(0), first) << "the same header keeps its menu";

    MorvikGalleryLocalMenu* clipMenu = openClipMenu({0, 0});
    ASSERT_TRUE(clipMenu);
    EXPECT_NE(clipMenu, first);
    EXPECT_EQ(clipMenu->style(), MorvikGalleryLocalMenu::clipStyle);
    EXPECT_EQ(clipMenu->clip(), list()->clipAt({0, 0}));
    EXPECT_EQ(clipMenu->label("watchLabel")->text(), QStringLiteral("Watch Video"));
    EXPECT_EQ(clipMenu->label("publishLabel")->text(), QStringLiteral("Publish Online"));
    EXPECT_EQ(clipMenu->label("delRenderedLabel")->text(), QStringLiteral("Delete Rendered"));

    // The offset is set without animation, so the scroll happens at once and settle() has just the
    // menu's slide-out to run.
    list()->table()->setContentOffset({0, 20}, false);
    settle();
    EXPECT_EQ(list()->menuView(), nullptr) << "scrolling slides the menu out";
}

TEST_F(GalleryMenus, TheShowRenderedItemFitsTheProject)
{
    addProject(QStringLiteral("With clips"), 1, 1, {clip(1, QStringLiteral("A.mp4"), 1), clip(1, QStringLiteral("B.mp4"), 2)});
    addProject(QStringLiteral("Without"), 2, 1);
    openGallery();

    MorvikGalleryLocalMenu* none = openProjectMenu(1);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->label("expandedLabel")->text(), QStringLiteral("Not Rendered"));
    // The item lets mouse events pass through, so a real touch cannot reach it. The direct call to
    // doWhatItDoes() below goes around that and checks that the action itself also does nothing
    // without clips.
    EXPECT_TRUE(none->expandedView()->testAttribute(Qt::WA_TransparentForMouseEvents));
    none->doWhatItDoes(MorvikGalleryLocalMenu::RenderedItem);
    settle();
    EXPECT_FALSE(none->isSlidingOut()) << "no clips: nothing happens";

    MorvikGalleryLocalMenu* menu = openProjectMenu(0);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->label("expandedLabel")->text(), QStringLiteral("Show Rendered"));
    EXPECT_EQ(menu->label("detailsLabel")->text(), QStringLiteral("Project Details"));
    EXPECT_EQ(menu->label("zipLabel")->text(), QStringLiteral("Zip to Documents"));
    EXPECT_EQ(menu->label("delProjectLabel")->text(), QStringLiteral("Delete Project"));
    menu->doWhatItDoes(MorvikGalleryLocalMenu::RenderedItem);
    settle();
    // Both clips of the first project become rows, and the menu starts to leave by itself once its
    // action has run.
    EXPECT_EQ(rowCount(0), 2);
    EXPECT_TRUE(menu->isSlidingOut());

    // The item's text depends on whether the project is expanded when the menu opens, so a newly
    // opened menu is needed to see it change from Show to Hide.
    MorvikGalleryLocalMenu* again = openProjectMenu(0);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->label("expandedLabel")->text(), QStringLiteral("Hide Rendered"));
    again->doWhatItDoes(MorvikGalleryLocalMenu::RenderedItem);
    settle();
    EXPECT_EQ(rowCount(0), 0);
}

TEST_F(GalleryMenus, AnItemActsOnlyWhenTheTouchEndsOnIt)
{
    addProject(QStringLiteral("A"), 1, 1);
    openGallery();
    // The flags describe the path of the finger between press and lift, and acts tells whether the
    // item's action is expected. comesBack makes sense only together with leaves.
    struct Case {
        const char* name;
        bool leaves;
        bool comesBack;
        bool acts;
    };
    const Case cases[] = {
        {"press and lift on the item", false, false, true},
        {"slide off and lift outside", true, false, false},
        {"slide off and back, lift on it", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MorvikGalleryLocalMenu* menu = openProjectMenu(0);
        ASSERT_TRUE(menu);
        const QPoint on = centreOf(menu, MorvikGalleryLocalMenu::DismissItem);
        // The Details item merely serves as a place outside the Dismiss item. Lifting there must
        // not trigger Details either, because the touch did not begin on it.
        const QPoint off = centreOf(menu, MorvikGalleryLocalMenu::DetailsItem);
        touch(menu, QEvent::MouseButtonPress, on);
        // The touched item and its highlight are static, shared by all menus, so the release must
        // clear the item or the next menu would start with a stale one.
        EXPECT_EQ(MorvikGalleryLocalMenu::touchedItem(), menu->item(MorvikGalleryLocalMenu::DismissItem));
        EXPECT_TRUE(MorvikGalleryLocalMenu::isTouchedItemHighlighted());
        // Follows the finger so that the release is sent where it last was. In the second case
        // that is off the item and nothing acts; in the third it is back on it and the action
        // runs.
        QPoint last = on;
        if (c.leaves) {
            touch(menu, QEvent::MouseMove, off);
            EXPECT_FALSE(MorvikGalleryLocalMenu::isTouchedItemHighlighted());
            last = off;
        }
        if (c.comesBack) {
            touch(menu, QEvent::MouseMove, on);
            EXPECT_TRUE(MorvikGalleryLocalMenu::isTouchedItemHighlighted());
            last = on;
        }
        touch(menu, QEvent::MouseButtonRelease, last);
        EXPECT_EQ(MorvikGalleryLocalMenu::touchedItem(), nullptr);
        // Stops the clock 0.01 s short of the delay and lets due timers run. The menu must still
        // be in place then, and settle() afterwards passes the remaining time so that the action
        // can fire.
        clock.advance(MorvikGalleryLocalMenu::actionDelay - 0.01);
        QCoreApplication::processEvents();
        EXPECT_FALSE(menu->isSlidingOut()) << "the action waits 0.05 s";
        settle();
        EXPECT_EQ(menu->isSlidingOut(), c.acts);
        // In the case that does not act the menu is still open, and touching the same header would
        // return it again. Closing it gives each case a fresh menu.
        list()->closeMenu();
        settle();
    }
}

TEST_F(GalleryMenus, ProjectDetailsPushesTheProjectScreenWhenThereIsOne)
{
    ProjectRecord* project = addProject(QStringLiteral("A"), 1, 1);
    openGallery();
    // No project screen factory is registered yet, so the item must leave the gallery on top and
    // explain itself with a toast.
    openProjectMenu(0)->doWhatItDoes(MorvikGalleryLocalMenu::DetailsItem);
    settle();
    EXPECT_EQ(navigation.topViewController(), gallery);
    EXPECT_EQ(toastTexts(), QStringList{QStringLiteral("The project screen is not available yet.")});

    // Filled by the factory through a reference capture, which is why the fixture's destructor has
    // to unregister the factory.
    ProjectRecord* given = nullptr;
    MorvikGalleryScreens::setProjectScreenFactory([&given](ProjectRecord* shown) {
        given = shown;
        return new platform::ViewController;
    });
    openProjectMenu(0)->doWhatItDoes(MorvikGalleryLocalMenu::DetailsItem);
    settle();
    EXPECT_EQ(given, project);
    EXPECT_NE(navigation.topViewController(), gallery);
    navigation.popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(list()->menuView(), nullptr) << "coming back, the menu is gone";
}

TEST_F(GalleryMenus, WatchingAClipHoldsTheDisplayUntilThePlayerCloses)
{
    addProject(QStringLiteral("A"), 1, 1, {clip(1, QStringLiteral("A.mp4"), 1)});
    openGallery();
    pressRightButton(QStringLiteral("Expand"));
    settle();
    openClipMenu({0, 0})->doWhatItDoes(MorvikGalleryLocalMenu::WatchItem);
    // Checked without settling first: called directly, the action disables the idle timer and
    // presents the player before it returns. Dismissing the player must release the timer just as
    // promptly.
    EXPECT_TRUE(platform::IdleTimer::shared().isDisabled());
    platform::FullScreenMoviePlayer* player = MorvikGalleryLocalMenu::moviePlayer();
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->isPresented());
    player->dismiss();
    EXPECT_FALSE(platform::IdleTimer::shared().isDisabled());
}

TEST_F(GalleryMenus, ThePublishChoiceSendsTheClipWhereTheAnswerSays)
{
    // One answer to the publish question. published picks the clip with a page address, loggedId
    // is what the login source reports, and a null event, an empty pushed or a null toast means
    // that nothing of that kind may happen.
    struct Case {
        const char* name;
        int index;
        bool published;
        int loggedId;
        const char* event;
        std::optional<Screen> pushed;
        bool shares;
        const char* toast;
    };
    // For the gallery answer, being published counts before the login: with id 7 a published clip
    // is shared and an unpublished one goes to the upload screen. With id 0 the unpublished clip
    // goes to the login screen. The Vimeo case shows that a published clip still goes to the other
    // services.
    const Case cases[] = {
        {"published, to the gallery", MorvikPublishChoice::MorvikGallery, true, 0, "SHARE MORVIK", std::nullopt, true,
         nullptr},
        {"nobody logged in", MorvikPublishChoice::MorvikGallery, false, 0, "SHARE MORVIK", Screen::GalleryLogin, false,
         nullptr},
        {"logged in earlier", MorvikPublishChoice::MorvikGallery, false, 7, "SHARE MORVIK", Screen::GalleryUpload, false,
         nullptr},
        {"published, logged in", MorvikPublishChoice::MorvikGallery, true, 7, "SHARE MORVIK", std::nullopt, true, nullptr},
        {"YouTube", MorvikPublishChoice::YouTube, false, 0, "SHARE YOUTUBE", Screen::YouTube, false, nullptr},
        {"Vimeo", MorvikPublishChoice::Vimeo, true, 0, "SHARE VIMEO", Screen::Vimeo, false, nullptr},
        {"Facebook, not there yet", MorvikPublishChoice::Facebook, false, 0, "SHARE FACEBOOK", std::nullopt, false,
         "Facebook is not available yet."},
        {"Cancel", MorvikPublishChoice::Cancel, false, 0, nullptr, std::nullopt, false, nullptr},
    };
    registerDestinations();
    const QString page = QStringLiteral("https://gallery.test/gallery/42");
    addProject(QStringLiteral("Harbour"), 1, 1, {clip(1, QStringLiteral("Published.mp4"), 2, 4.5f, 24, page),
                                                 clip(1, QStringLiteral("Fresh.mp4"), 1)});
    openGallery();
    pressRightButton(QStringLiteral("Expand"));
    settle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MorvikPublishDestinations::setLoggedIdSource([id = c.loggedId] { return id; });
        // The list shows Published.mp4 in row 0 and Fresh.mp4 in row 1.
        const platform::IndexPath row{0, c.published ? 0 : 1};
        RenderedRecord* chosen = list()->clipAt(row);
        // The event log keeps growing over the cases, so each one looks only at what was added
        // after this count.
        const qsizetype eventsBefore = testing_support::analyticsEvents().size();
        openClipMenu(row)->doWhatItDoes(MorvikGalleryLocalMenu::PublishItem);
        settle();
        MorvikPublishChoice* sheet = openSheet();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->titleLabel()->text(), QStringLiteral("Where do you want to publish?"));
        EXPECT_EQ(sheet->button(MorvikPublishChoice::MorvikGallery)->text(), QStringLiteral("  Morvik Gallery"));
        MorvikGalleryLocalMenu* menu = list()->menuView();
        ASSERT_TRUE(menu);
        EXPECT_TRUE(menu->isSlidingOut()) << "the menu has slid out meanwhile";
        sheet->button(c.index)->click();
        settle();

        const QStringList events = testing_support::analyticsEvents().mid(eventsBefore);
        EXPECT_EQ(events, c.event ? QStringList{QString::fromLatin1(c.event)} : QStringList());
        // Null when the gallery is still on top, which is what the cases that share, show a toast
        // or cancel expect.
        auto* pushed = dynamic_cast<DestinationScreen*>(navigation.topViewController());
        if (c.pushed) {
            ASSERT_TRUE(pushed);
            EXPECT_EQ(pushed->kind, *c.pushed);
            EXPECT_EQ(pushed->clip, chosen);
            // The upload screen must receive the id from the login source, here 7, while the
            // others are given 0.
            EXPECT_EQ(pushed->loggedId, *c.pushed == Screen::GalleryUpload ? c.loggedId : 0);
            navigation.popViewControllerAnimated(false);
            settle();
        } else {
            EXPECT_EQ(pushed, nullptr);
        }
        auto* share = gallery->view()->findChild<platform::SharePanel*>();
        EXPECT_EQ(share != nullptr, c.shares);
        if (share) {
            EXPECT_EQ(share->item().url, QUrl(page));
            EXPECT_EQ(share->item().title, QStringLiteral("Harbour"));
            EXPECT_EQ(share->item().description,
                      QStringLiteral("Capture astonishing time lapse videos with Morvik, available for iOS and Android"));
            // Closes the panel, since one left open would be found by the next case and counted as
            // its own.
            share->choose(platform::SharePanel::Choice::Cancel);
        }
        EXPECT_EQ(toastTexts(), c.toast ? QStringList{QString::fromLatin1(c.toast)} : QStringList());
        settle(10.0);  // toasts and panels go
    }
}

TEST_F(GalleryMenus, TheRenderResultsChoicePushesOnItsScreenAndThenReturns)
{
    registerDestinations();
    ProjectRecord* project = addProject(QStringLiteral("Rendered"), 1, 1, {clip(1, QStringLiteral("R.mp4"), 1)});
    RenderedRecord* rendered = project->rendered().front();
    // A plain controller plays the project screen. The sheet is shown on its view, and the
    // destination must be pushed on the navigation stack that holds it.
    auto* projectScreen = new platform::ViewController;
    navigation.pushViewController(projectScreen, false);
    settle();
    for (int index : {int(MorvikPublishChoice::Cancel), int(MorvikPublishChoice::YouTube)}) {
        SCOPED_TRACE(index);
        // A counter and not a flag, so that a callback called twice would show. It must be 0 while
        // the sheet is open and 1 after either answer, Cancel included.
        int answered = 0;
        MorvikPublishChoice::showForRenderResult(projectScreen->view(), rendered, [&answered] { ++answered; });
        settle();
        auto* sheet = projectScreen->view()->findChild<MorvikPublishChoice*>();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(answered, 0) << "the result waits for the answer";
        sheet->button(index)->click();
        settle();
        EXPECT_EQ(answered, 1);
        auto* pushed = dynamic_cast<DestinationScreen*>(navigation.topViewController());
        EXPECT_EQ(pushed != nullptr, index == MorvikPublishChoice::YouTube);
        if (pushed) {
            EXPECT_EQ(pushed->clip, rendered);
            // Puts the project screen back on top for the next round, where it would otherwise be
            // covered.
            navigation.popViewControllerAnimated(false);
            settle();
        }
    }
}

}  // namespace
}  // namespace gallery_testing
