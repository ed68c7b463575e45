// The capture side's interface files: the outlets the code uses, with their classes,
// order and button codes, and the images they and the code name.
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

#include "capture/MorvikWidgetCaptureMore.h"
#include "platform/core/Bundle.h"
#include "platform/core/Log.h"
#include "platform/ui/UiLoader.h"
#include "support/QtPrinters.h"

namespace {

// The class is kept as text because the children are fetched as plain QWidget pointers and checked
// by name through the meta-object.
struct Outlet {
    const char* name;
    const char* className;
};

// Direct children come back in the order of the parent's child list, which Qt also uses for
// stacking, so comparing index by index checks the drawing order along with the names.
TEST(CaptureInterfaceFiles, TheCaptureScreenHasItsOutletsInDrawingOrder)
{
    std::unique_ptr<QWidget> view(platform::UiLoader::load(QStringLiteral("ViewCapture")));
    ASSERT_TRUE(view);
    // Bottom to top: the picture, its dimming, the label and button, the menu.
    const Outlet outlets[] = {{"previewContainer", "QWidget"},
                              {"dimView", "QWidget"},
                              {"elapsedTimeLabel", "QLabel"},
                              {"flipCameraButton", "QPushButton"},
                              {"captureMenu", "QWidget"}};
    const QList<QWidget*> children = view->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // Must stop the test on a mismatch, since the loop below uses the child's index to read the
    // outlets array.
    ASSERT_EQ(children.size(), std::size(outlets));
    for (qsizetype i = 0; i < children.size(); ++i) {
        EXPECT_EQ(children[i]->objectName(), QString::fromLatin1(outlets[i].name));
        // A subclass passes too, so "QWidget" accepts whatever widget class the interface file
        // uses there.
        EXPECT_TRUE(children[i]->inherits(outlets[i].className)) << outlets[i].name;
    }

    // The menu's five items, each a text label and then an icon that loads.
    const QStringList items = {QStringLiteral("captureMenu"), QStringLiteral("framesMenu"),
                               QStringLiteral("resolutionMenu"), QStringLiteral("cancelMenu"), QStringLiteral("moreMenu")};
    // Taken by position, not by name: the menu and its first item are both called "captureMenu",
    // so a search by that name could mean either.
    const QList<QWidget*> menuItems = children.back()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(menuItems.size(), items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(items[i].toStdString());
        EXPECT_EQ(menuItems[i]->objectName(), items[i]);
        const QList<QLabel*> parts = menuItems[i]->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        // Both labels are reached by index below, so their order counts: text first, icon second.
        ASSERT_EQ(parts.size(), 2);
        EXPECT_FALSE(parts[0]->text().isEmpty());
        EXPECT_FALSE(parts[1]->pixmap().isNull());
    }
}

TEST(CaptureInterfaceFiles, TheConfigurationPanelHasItsOutletsCodesAndTexts)
{
    // Has to exist before the panel is made, so that a complaint logged while the interface loads
    // is caught and fails the check below.
    platform::LogCapture logged;
    std::unique_ptr<MorvikWidgetCaptureMore> panel(MorvikWidgetCaptureMore::init());
    ASSERT_TRUE(panel);
    EXPECT_TRUE(logged.lines().isEmpty()) << logged.lines().join(QLatin1Char('\n')).toStdString();
    // Fatal checks, because the size checks at the end go through contentView.
    ASSERT_NE(panel->modalView(), nullptr);
    ASSERT_NE(panel->contentView(), nullptr);

    const std::pair<const char*, const char*> labels[] = {
        {"contentTitle", "More Settings"}, {"exposureTitle", "Exposure"}, {"focusTitle", "Focus"},
        {"flashTitle", "Flash"},           {"whiteBalanceTitle", "White Balance"}, {"setTitle", "Set"},
        {"dismissTitle", "Dismiss"},       {"touchAdjustLabel", "Touch Adjust"},
    };
    // The search goes through all levels of the panel and matches class as well as name, so an
    // outlet of the right name but another class also gives null.
    for (const auto& [name, text] : labels) {
        const auto* label = panel->findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->text(), QString::fromLatin1(text));
    }
    for (const char* group : {"exposure", "focus", "flash", "whiteBalance"}) {
        // Button names are the group followed by the mode, as in "flashOff" or
        // "exposureContinuous". Flash has Off and On where the other three groups have Continuous
        // and Locked, which makes twelve buttons in all.
        const QStringList modes = QLatin1String(group) == QLatin1String("flash")
                                      ? QStringList{QStringLiteral("Auto"), QStringLiteral("Off"), QStringLiteral("On")}
                                      : QStringList{QStringLiteral("Auto"), QStringLiteral("Continuous"), QStringLiteral("Locked")};
        for (const QString& mode : modes) {
            const auto* button = panel->findChild<QPushButton*>(QLatin1String(group) + mode);
            ASSERT_NE(button, nullptr) << group << mode.toStdString();
            EXPECT_TRUE(button->isCheckable());
        }
    }
    // The code sits in each button's "tag" property: 1 for commit, 2 for touch adjust, 0 for
    // cancel. Renumbering one in the interface file without the code that handles it would break
    // that button.
    const std::pair<const char*, int> actions[] = {{"commitButton", 1}, {"touchAdjust", 2}, {"cancelButton", 0}};
    for (const auto& [name, code] : actions) {
        const auto* button = panel->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->property("tag").toInt(), code);
    }
    // Like every modal panel, it fits the short side of the window either way up.
    EXPECT_LE(panel->contentView()->width(), 344);
    EXPECT_LE(panel->contentView()->height(), 344);
}

TEST(CaptureInterfaceFiles, TheImagesTheCaptureCodeNamesLoad)
{
    // QImage is null both for a file that is absent and for one it cannot decode, so the one check
    // covers the path and the contents.
    for (const char* name : {"TapAdjust", "CaptureRecord", "MediaPause"}) {
        const QString path = platform::Bundle::pathForResource(QString::fromLatin1(name), QStringLiteral("png"),
                                                               QStringLiteral("images"));
        EXPECT_FALSE(QImage(path).isNull()) << name;
    }
}

}  // namespace
