// Every interface file of the panels: each style's object, the outlets the code
// uses with their classes, the button codes, and the shared look's images.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <memory>

#include "platform/core/Log.h"
#include "support/QtPrinters.h"
#include "widgets/MorvikPanelStyle.h"
#include "widgets/MorvikWidgetAlert.h"
#include "widgets/MorvikWidgetProgress.h"
#include "widgets/MorvikWidgetToast.h"

namespace {

// Checks the panels' interface files against one table, whose rows pair a loader with the child
// widgets it must produce and the names it must not. Two tests walk that table and build a fresh
// panel for each row; the others cover alert indexes that give no panel and the image paths named
// in the shared style sheet. A new style is covered only once it has a row here.
struct Outlet {
    const char* name;
    const char* className;
    int tag = 0;  // buttons only
};

// One row of the table. The file and index only label failure messages; the style that is really
// loaded is the one bound inside load, so the two numbers have to be changed together.
struct Style {
    const char* file;
    int index;
    std::function<QWidget*()> load;
    std::vector<Outlet> outlets;
    std::vector<const char*> absent;  // outlets of the same class this style has not
};

// The outlets shared by several rows leave their tag at 0, which is not compared, because only
// widgets that inherit QAbstractButton have their code checked.
const Outlet modalView{"modalView", "QWidget"};
const Outlet contentView{"contentView", "QWidget"};
const Outlet titleLabel{"titleLabel", "QLabel"};
const Outlet messageLabel{"messageLabel", "QLabel"};
const Outlet subMessageLabel{"subMessageLabel", "QLabel"};

// Gives back a loader and not a panel, because the table is filled before main() runs and a
// QWidget cannot be made until a QApplication exists.
std::function<QWidget*()> alert(int style)
{
    return [style] { return MorvikWidgetAlert::initWithStyle(style); };
}
std::function<QWidget*()> progress(int style)
{
    return [style] { return MorvikWidgetProgress::initWithStyle(style); };
}
std::function<QWidget*()> toast(int style)
{
    return [style] { return MorvikWidgetToast::initWithStyle(style); };
}

// The codes do not follow the order of the button names: alert style 2 has 1, 2 and 0 for its
// first, second and third button, and the progress styles with a button use -1.
const Style styles[] = {
    {"WidgetAlert", 0, alert(0),
     {modalView, contentView, titleLabel, messageLabel, subMessageLabel, {"firstButton", "QPushButton", 0}},
     {"secondButton", "thirdButton", "rateFirstLabel"}},
    {"WidgetAlert", 1, alert(1),
     {modalView, contentView, titleLabel, messageLabel, subMessageLabel, {"firstButton", "QPushButton", 1},
      {"secondButton", "QPushButton", 0}},
     {"thirdButton", "rateFirstLabel"}},
    {"WidgetAlert", 2, alert(2),
     {modalView, contentView, titleLabel, messageLabel, {"firstButton", "QPushButton", 1},
      {"secondButton", "QPushButton", 2}, {"thirdButton", "QPushButton", 0}},
     {"rateFirstLabel"}},
    {"WidgetAlert", 4, alert(4),
     {modalView, contentView, titleLabel, messageLabel, {"rateFirstLabel", "QLabel"},
      {"firstButton", "QPushButton", 1}, {"secondButton", "QPushButton", 0}},
     {"thirdButton"}},
    {"WidgetAlert", 6, alert(6),
     {modalView, contentView, titleLabel, messageLabel, subMessageLabel, {"firstButton", "QPushButton", 0}},
     {"secondButton", "thirdButton", "rateFirstLabel"}},
    {"WidgetProgress", 0, progress(0), {modalView, contentView, titleLabel, messageLabel},
     {"subLabel", "progressBar", "firstButton"}},
    {"WidgetProgress", 1, progress(1),
     {modalView, contentView, titleLabel, messageLabel, {"progressBar", "QProgressBar"},
      {"firstButton", "QPushButton", -1}},
     {"subLabel"}},
    {"WidgetProgress", 2, progress(2),
     {modalView, contentView, titleLabel, messageLabel, {"subLabel", "QLabel"}, {"progressBar", "QProgressBar"},
      {"firstButton", "QPushButton", -1}},
     {}},
    {"WidgetToast", 0, toast(0), {messageLabel, subMessageLabel}, {}},
    {"WidgetToast", 1, toast(1), {messageLabel}, {"subMessageLabel"}},
};

TEST(InterfaceFiles, EveryStyleHasItsOutletsWithTheirClassesAndCodes)
{
    for (const Style& s : styles) {
        SCOPED_TRACE(std::string(s.file) + " style " + std::to_string(s.index));
        // Capturing starts before the load, so that anything logged while the file is read is
        // counted by the check for an empty log at the end of the row.
        platform::LogCapture logged;
        std::unique_ptr<QWidget> panel(s.load());
        ASSERT_TRUE(panel);
        for (const Outlet& outlet : s.outlets) {
            SCOPED_TRACE(outlet.name);
            // The search goes through all levels below the panel, so an outlet may be nested in
            // any container without breaking the row.
            auto* found = panel->findChild<QWidget*>(QString::fromLatin1(outlet.name));
            ASSERT_NE(found, nullptr);
            EXPECT_TRUE(found->inherits(outlet.className)) << found->metaObject()->className();
            if (found->inherits("QAbstractButton")) {
                EXPECT_EQ(found->property("tag").toInt(), outlet.tag);
            }
        }
        for (const char* name : s.absent)
            EXPECT_EQ(panel->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
        EXPECT_TRUE(logged.lines().isEmpty()) << logged.lines().join(QLatin1Char('\n')).toStdString();
    }
}

TEST(InterfaceFiles, ModalPanelsFitAWindowInPortraitAndLandscape)
{
    const QSize smallest = QSize(360, 360);  // the short side of the default window, either way up
    for (const Style& s : styles) {
        std::unique_ptr<QWidget> panel(s.load());
        ASSERT_TRUE(panel);
        const QWidget* content = panel->findChild<QWidget*>(QStringLiteral("contentView"));
        // A toast has no contentView, so the whole panel is measured instead. With the 16 px kept
        // free, the limit is 344 in both directions.
        const QSize size = content ? content->size() : panel->size();
        SCOPED_TRACE(std::string(s.file) + " style " + std::to_string(s.index));
        EXPECT_LE(size.width(), smallest.width() - 16);
        EXPECT_LE(size.height(), smallest.height() - 16);
    }
}

TEST(InterfaceFiles, IndexesWithoutAnAlertGiveNone)
{
    // 3 and 5 are gaps between existing styles and 7 lies past the last one in the table. Each
    // must give null and exactly one log line.
    for (const int index : {3, 5, 7}) {
        SCOPED_TRACE(index);
        platform::LogCapture logged;
        EXPECT_EQ(MorvikWidgetAlert::initWithStyle(index), nullptr);
        EXPECT_EQ(logged.lines().size(), 1);
    }
}

TEST(InterfaceFiles, EveryImageOfTheSharedLookLoads)
{
    const QString sheet = MorvikPanelStyle::sheet();
    ASSERT_FALSE(sheet.isEmpty());
    // Captures the resource path between the brackets, and only paths under :/images/ are matched.
    const QRegularExpression url(QStringLiteral("url\\((:/images/[^)]+)\\)"));
    int images = 0;
    for (const QRegularExpressionMatch& match : url.globalMatch(sheet)) {
        SCOPED_TRACE(match.captured(1).toStdString());
        EXPECT_FALSE(QImage(match.captured(1)).isNull());
        ++images;
    }
    // Without this count, a sheet in which the pattern matches nothing would pass with no image
    // tried.
    EXPECT_GT(images, 0);
}

}  // namespace
