// The interface files of the settings screens: every outlet the screens use, with its
// class, and texts that fit the views drawn for them.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLayout>
#include <memory>

#include "platform/core/Log.h"
#include "platform/ui/UiLoader.h"
#include "settings/MorvikSettingsCells.h"
#include "settings/SettingsInterface.h"
#include "support/QtPrinters.h"

namespace {

using platform::UiLoader;

// Loads the interface files of the settings screens and compares the objects that come out with
// tables of outlet names and classes. expectOutlets does this for views and cells alike, while the
// last test asks each layout for the height its content needs at the drawn width. The fixture
// registers the classes before a file is loaded and collects log lines during the test. Its
// destructor fails the test if a line is left, even when the expectations held, so a test that
// provokes a line has to check and clear it before it ends.
struct Outlet {
    const char* name;
    const char* className;
};

// The search goes through the whole tree below root, but not root itself. A missing outlet ends
// this function, not the calling test, so the outlets after it in the list go unchecked while the
// test carries on. root must not be null; callers assert that first.
void expectOutlets(const QWidget* root, std::initializer_list<Outlet> outlets)
{
    for (const Outlet& outlet : outlets) {
        const QObject* found = root->findChild<QObject*>(QString::fromLatin1(outlet.name));
        ASSERT_NE(found, nullptr) << outlet.name;
        // inherits also accepts subclasses and compares names as the meta object holds them, so a
        // class in a namespace is written in full, as in platform::TableView. An outlet listed as
        // QWidget passes with any widget class.
        EXPECT_TRUE(found->inherits(outlet.className))
            << outlet.name << " is a " << found->metaObject()->className() << ", not a " << outlet.className;
    }
}

class SettingsInterfaceFilesTest : public ::testing::Test {
protected:
    // Runs again for each test, so registerClasses has to bear repeated calls in one process.
    SettingsInterfaceFilesTest() { SettingsInterface::registerClasses(); }
    // Runs after the test body has destroyed its views and before logged goes, so lines written
    // while views are torn down count too.
    ~SettingsInterfaceFilesTest() override
    {
        EXPECT_TRUE(logged.lines().isEmpty()) << logged.lines().join(QLatin1Char('\n')).toStdString();
    }

    platform::LogCapture logged;
};

TEST_F(SettingsInterfaceFilesTest, ScreensHaveTheirOutlets)
{
    std::unique_ptr<QWidget> list(UiLoader::load(QStringLiteral("ViewSettings")));
    ASSERT_TRUE(list);
    expectOutlets(list.get(), {{"navItem", "QLabel"}, {"navBack", "QPushButton"}, {"table", "platform::TableView"}});

    std::unique_ptr<QWidget> details(UiLoader::load(QStringLiteral("ViewSettingsDetails")));
    ASSERT_TRUE(details);
    expectOutlets(details.get(), {{"navItem", "QLabel"},
                                  {"navBack", "QPushButton"},
                                  {"scrollView", "QScrollArea"},
                                  {"table", "platform::TableView"},
                                  {"sliderControls", "QWidget"},
                                  {"slider", "QSlider"},
                                  {"stepper", "platform::Stepper"},
                                  {"fieldControls", "QLineEdit"}});

    // The two screens name their back button differently, so the table carries the name.
    const struct {
        const char* file;
        const char* back;
    } reading[] = {{"ViewFaq", "navBack"}, {"ViewInfo", "backButton"}};
    for (const auto& screen : reading) {
        SCOPED_TRACE(screen.file);
        const QList<QWidget*> objects = UiLoader::loadStyles(QString::fromLatin1(screen.file));
        // Stops here on another count, because at(0) below needs the view to be there.
        ASSERT_EQ(objects.size(), 2);  // the view, then the content view
        expectOutlets(objects.at(0), {{"navItem", "QLabel"}, {screen.back, "QPushButton"}, {"scrollView", "QScrollArea"}});
        qDeleteAll(objects);
    }
}

TEST_F(SettingsInterfaceFilesTest, CellsHaveTheirOutletsAndReuseIdentifiers)
{
    // CellSettings holds several kinds of cell, and both files hold a header cell, so each load
    // names a class and a file. The unique_ptr takes ownership of the cell it gets.
    auto header = std::unique_ptr<MorvikSettingsHeaderCell>(
        SettingsInterface::loadLastOfClass<MorvikSettingsHeaderCell>(QStringLiteral("CellSettings")));
    auto number = std::unique_ptr<MorvikSettingsNumberCell>(
        SettingsInterface::loadLastOfClass<MorvikSettingsNumberCell>(QStringLiteral("CellSettings")));
    auto string = std::unique_ptr<MorvikSettingsStringCell>(
        SettingsInterface::loadLastOfClass<MorvikSettingsStringCell>(QStringLiteral("CellSettings")));
    auto detailsHeader = std::unique_ptr<MorvikSettingsHeaderCell>(
        SettingsInterface::loadLastOfClass<MorvikSettingsHeaderCell>(QStringLiteral("CellSettingsDetails")));
    auto option = std::unique_ptr<MorvikSettingsDetailsCell>(
        SettingsInterface::loadLastOfClass<MorvikSettingsDetailsCell>(QStringLiteral("CellSettingsDetails")));
    ASSERT_TRUE(header && number && string && detailsHeader && option);

    expectOutlets(header.get(), {{"titleLabel", "QLabel"}});
    expectOutlets(number.get(), {{"titleLabel", "QLabel"}, {"subTitleLabel", "QLabel"}, {"valueField", "QLineEdit"}});
    expectOutlets(string.get(), {{"titleLabel", "QLabel"}, {"valueLabel", "QLabel"}, {"bgView", "QWidget"}});
    expectOutlets(detailsHeader.get(), {{"titleLabel", "QLabel"}});
    expectOutlets(option.get(), {{"titleLabel", "QLabel"}, {"selectedView", "QLabel"}});

    // The header cells of both files share one identifier, while the other three kinds each have
    // their own, so a table asking for one kind is not handed another.
    EXPECT_EQ(header->reuseIdentifier(), QStringLiteral("SettingsHeaderCell"));
    EXPECT_EQ(detailsHeader->reuseIdentifier(), QStringLiteral("SettingsHeaderCell"));
    EXPECT_EQ(number->reuseIdentifier(), QStringLiteral("SettingsNumberCell"));
    EXPECT_EQ(string->reuseIdentifier(), QStringLiteral("SettingsStringCell"));
    EXPECT_EQ(option->reuseIdentifier(), QStringLiteral("SettingsDetailsCell"));
    // Captions take no selection.
    EXPECT_FALSE(header->isSelectable());
    EXPECT_FALSE(detailsHeader->isSelectable());
    EXPECT_TRUE(number->isSelectable() && string->isSelectable() && option->isSelectable());
}

TEST_F(SettingsInterfaceFilesTest, ACellWithoutAnOutletGetsAStandInAndSaysSo)
{
    // Built directly instead of from an interface file, so there is no titleLabel for it to find.
    MorvikSettingsHeaderCell cell;
    QLabel* first = cell.titleLabel();
    ASSERT_NE(first, nullptr);
    // The second call must return the label made by the first. The log below holds a single line
    // after both calls, so the missing outlet is reported once.
    EXPECT_EQ(cell.titleLabel(), first);
    EXPECT_TRUE(first->isHidden());
    EXPECT_EQ(logged.lines(), QStringList{"Cell MorvikSettingsHeaderCell has no outlet titleLabel of class QLabel; "
                                          "using an empty one"});
    // Without this the expected line would fail the test in the fixture's destructor.
    logged.clear();
}

TEST_F(SettingsInterfaceFilesTest, TextsFitTheViewsDrawnForThem)
{
    QWidget styled;  // with the screens' style, as the texts are shown
    SettingsInterface::applyStyle(&styled);
    const struct {
        const char* file;
        // Index of the first object to measure. ViewFaq and ViewInfo list the screen's view first
        // and the content view second, so they start at 1; the descriptions start at 0.
        int firstStyle;
    } files[] = {{"TextSettingsDescription", 0}, {"ViewFaq", 1}, {"ViewInfo", 1}};
    for (const auto& file : files) {
        const QList<QWidget*> views = UiLoader::loadStyles(QString::fromLatin1(file.file), &styled);
        if (QString::fromLatin1(file.file) == QLatin1String("TextSettingsDescription")) {
            EXPECT_EQ(views.size(), 9);
        }
        for (int i = file.firstStyle; i < views.size(); ++i) {
            QWidget* view = views.at(i);
            SCOPED_TRACE(view->objectName().toStdString());
            // A style sheet's fonts take effect when a widget is polished, which normally happens
            // as it is shown. These views stay hidden, so without this call the layout would
            // measure the text in the wrong font.
            view->ensurePolished();
            if (QLayout* layout = view->layout()) {
                EXPECT_LE(layout->totalHeightForWidth(view->width()), view->height());
            }
        }
        qDeleteAll(views);
    }
}

}  // namespace
