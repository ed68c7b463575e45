// Interface files: our own classes created from them, outlets, styles, failures.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "support/QtPrinters.h"
#include "TestBadge.h"
#include "platform/core/Bundle.h"
#include "platform/core/Log.h"
#include "platform/ui/UiLoader.h"
#include "platform/ui/ViewController.h"

namespace {

using platform::UiLoader;
using platform::ViewController;
using ui_test::TestBadge;

// The resource root is process-wide state, so SetUp swaps in the test folder and TearDown puts the
// old one back. The log capture is a member and therefore already running when SetUp starts.
class UiLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Read before the root is replaced; the other way round, TearDown would restore the test
        // folder and later tests would keep reading from it.
        m_previousRoot = platform::Bundle::resourceRoot();
        platform::Bundle::setResourceRoot(QStringLiteral(MORVIK_UI_TEST_ROOT));
        // Has to come before the first load that meets this class name. It runs again for each
        // test, so the same name is registered repeatedly in one process.
        UiLoader::registerWidget<TestBadge>(QStringLiteral("TestBadge"));
    }
    void TearDown() override { platform::Bundle::setResourceRoot(m_previousRoot); }

    // googletest builds a new fixture for each test, so lines logged in one test don't show up in
    // another.
    platform::LogCapture logged;

private:
    QString m_previousRoot;
};

TEST_F(UiLoaderTest, CreatesRegisteredClassesAndWakesThemWithTheirChildren)
{
    // The caller owns what load returns; the badge and the button go with the view.
    std::unique_ptr<QWidget> view(UiLoader::load(QStringLiteral("TestScreen")));
    ASSERT_TRUE(view);

    auto* badge = view->findChild<TestBadge*>(QStringLiteral("badge"));
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->awakenings, 1);
    // The field starts at -1, so 1 shows that the wake-up ran and that the child was already in
    // place. 0 would mean the badge was woken too early.
    EXPECT_EQ(badge->childrenAtAwake, 1);
    // Button codes are the file's "tag" property.
    auto* button = view->findChild<QPushButton*>(QStringLiteral("okButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->property("tag").toInt(), 4);
}

TEST_F(UiLoaderTest, OutletsAreFoundByNameAndClass)
{
    ViewController screen(QStringLiteral("TestScreen"));

    auto* button = screen.outlet<QPushButton>("okButton");
    auto* badge = screen.outlet<TestBadge>("badge");
    auto* text = screen.outlet<QLabel>("badgeText");

    ASSERT_NE(button, nullptr);
    ASSERT_NE(badge, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->parentWidget(), badge);
    // The label sits inside the badge, so the controller is found from a nested widget, not just
    // from the view itself.
    EXPECT_EQ(ViewController::controllerOf(text), &screen);
    EXPECT_TRUE(logged.lines().isEmpty()) << logged.lines().join(QLatin1Char('\n')).toStdString();
}

TEST_F(UiLoaderTest, AMissingOrMistypedOutletLogsAndIsNull)
{
    struct Case {
        const char* what;
        // Returning QObject* lets look-ups for different outlet types share one table.
        std::function<QObject*(const ViewController&)> lookUp;
        const char* line;
    };
    const Case cases[] = {
        {"missing", [](const ViewController& s) { return s.outlet<QLabel>("noSuchLabel"); },
         "Outlet noSuchLabel not found in TestScreen"},
        {"other class", [](const ViewController& s) { return s.outlet<QLabel>("okButton"); },
         "Outlet okButton in TestScreen is a QPushButton, not a QLabel"},
        {"own class expected", [](const ViewController& s) { return s.outlet<TestBadge>("badgeText"); },
         "Outlet badgeText in TestScreen is a QLabel, not a ui_test::TestBadge"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ViewController screen(QStringLiteral("TestScreen"));
        // Cleared after the screen is constructed, so that lines from its construction don't
        // count: the look-up must account for exactly one line.
        logged.clear();
        EXPECT_EQ(c.lookUp(screen), nullptr);
        EXPECT_EQ(logged.lines(), QStringList{QString::fromLatin1(c.line)});
    }
}

TEST_F(UiLoaderTest, AFileThatCannotBeLoadedLogsAndTheScreenGetsAPlainView)
{
    struct Case {
        const char* name;
        const char* lineStart;
    };
    const Case cases[] = {
        {"NoSuchFile", "Interface file not found: NoSuchFile"},
        {"Broken", "Interface file Broken not loaded: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logged.clear();
        EXPECT_EQ(UiLoader::load(QString::fromLatin1(c.name)), nullptr);
        ASSERT_EQ(logged.lines().size(), 1);
        // Just the start is compared, because the reason after the colon in the "Broken" case is
        // left open.
        EXPECT_TRUE(logged.lines().first().startsWith(QString::fromLatin1(c.lineStart))) << logged.lines().first().toStdString();

        ViewController screen(QString::fromLatin1(c.name));
        ASSERT_NE(screen.view(), nullptr);
        // A view without children tells the fallback from a file that was loaded in part.
        EXPECT_TRUE(screen.view()->children().isEmpty());
    }
}

TEST_F(UiLoaderTest, LoadStylePicksTheObjectAtTheIndex)
{
    // A name's place in this array is the style index it is expected under.
    const char* names[] = {"plainStyle", "badgeStyle", "buttonStyle"};
    for (int style = 0; style < 3; ++style) {
        SCOPED_TRACE(style);
        QWidget parent;
        // The counter is static and keeps growing across tests, so the difference is what matters,
        // not its value.
        const int awakeningsBefore = TestBadge::allAwakenings;

        QWidget* chosen = UiLoader::loadStyle(QStringLiteral("TestStyles"), style, &parent);

        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(chosen->objectName(), QString::fromLatin1(names[style]));
        EXPECT_EQ(chosen->parentWidget(), &parent);
        // isHidden() rather than isVisible(): the parent is never shown, so isVisible() would be
        // false even for a child that is ready to show.
        EXPECT_FALSE(chosen->isHidden());  // shows with its new parent
        // Only the style taken is woken; the others are gone with the file's container.
        EXPECT_EQ(TestBadge::allAwakenings - awakeningsBefore, style == 1 ? 1 : 0);
    }
}

TEST_F(UiLoaderTest, LoadStyleBeyondTheLastLogs)
{
    // The file's styles have indexes 0 to 2, so 3 is the first one out of range.
    EXPECT_EQ(UiLoader::loadStyle(QStringLiteral("TestStyles"), 3), nullptr);
    EXPECT_EQ(logged.lines(), QStringList{QStringLiteral("Interface file TestStyles has no style 3")});
}

TEST_F(UiLoaderTest, LoadStylesGivesEveryStyleInOrder)
{
    const QList<QWidget*> styles = UiLoader::loadStyles(QStringLiteral("TestStyles"));
    QStringList names;
    for (QWidget* style : styles)
        names.append(style->objectName());
    // The styles come without an owner and are deleted here. Their names were copied out first, so
    // the comparison below touches no deleted widget.
    qDeleteAll(styles);
    EXPECT_EQ(names, (QStringList{QStringLiteral("plainStyle"), QStringLiteral("badgeStyle"), QStringLiteral("buttonStyle")}));
}

}  // namespace
