/*
 * Turns a scene name into the calls that bring its screen up. Names that belong to one of the
 * scene modules are passed on whole; the main menu, capture and settings scenes are opened here,
 * one step of the name at a time. For settings each further step is treated as a tap: the key is
 * looked up in the screen's own key list, and the row at that position is selected and reported to
 * the delegate. A step that leads nowhere ends in a message and false, possibly with the earlier
 * screens already pushed.
 */
#include "ScreenshotScenes.h"

#include <QTextStream>
#include <optional>

#include "GalleryScenes.h"
#include "OnlineScenes.h"
#include "PanelScenes.h"
#include "ProjectScenes.h"
#include "PublishScenes.h"
#include "SoundtrackScenes.h"
#include "VideoScenes.h"
#include "app/MorvikMainViewController.h"
#include "capture/MorvikCaptureMenu.h"
#include "capture/MorvikCaptureViewController.h"
#include "platform/camera/CameraSystem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "settings/MorvikSettingsDetailsViewController.h"
#include "settings/MorvikSettingsViewController.h"

namespace ScreenshotScenes {
namespace {

// Returns false so that a caller can print and leave in one statement.
bool fail(const QString& message)
{
    QTextStream(stderr) << message << '\n';
    return false;
}

// Finds the key's section and its position there: the first key of the second section gives {1,
// 0}. If a key occurs twice the first one wins, and an unknown key gives no value.
std::optional<platform::IndexPath> rowOf(const QList<QStringList>& sections, const QString& key)
{
    for (int s = 0; s < sections.size(); ++s) {
        if (const qsizetype r = sections.at(s).indexOf(key); r >= 0)
            return platform::IndexPath{s, int(r)};
    }
    return std::nullopt;
}

// Selects a row as a tap on it would.
void select(platform::TableView& table, platform::TableViewDelegate& delegate, const platform::IndexPath& row)
{
    // Neither move is animated, so the table is already in place when the delegate is told. The
    // selection itself asks for no scrolling, as the row has just been brought to the middle.
    table.scrollToRow(row, platform::TableScrollPosition::Middle, false);
    table.selectRow(row, false, platform::TableScrollPosition::None);
    delegate.didSelectRow(table, row);
}


bool openMain(const QStringList& steps, platform::NavigationController& navigation)
{
    auto* mainMenu = new MorvikMainViewController();
    // Keeps the rating prompt from coming up by itself, so that it appears only for "main/rate",
    // where it is asked for below.
    mainMenu->setJustEntered(true);
    navigation.pushViewController(mainMenu, false);
    if (steps.size() == 1)
        return true;
    if (steps.size() == 2 && steps.at(1) == QLatin1String("rate")) {
        mainMenu->showRateAlert();
        return true;
    }
    // Names all the steps after the first: "main/rate/x" reports "rate/x".
    return fail(QStringLiteral("The main menu shows no %1").arg(steps.mid(1).join(QLatin1Char('/'))));
}

bool openCapture(const QStringList& steps, platform::NavigationController& navigation)
{
    // The menu class and the synthetic cameras are set up before the capture screen is created, so
    // it finds both from the start.
    MorvikCaptureMenu::registerInterfaceClass();
    platform::camera::CameraSystem::useSyntheticCameras();
    auto* screen = new MorvikCaptureViewController();
    navigation.pushViewController(screen, false);
    // Null both when the screen has no menu and when its menu is of another class; the pop-ups
    // below need this one.
    auto* menu = dynamic_cast<MorvikCaptureMenu*>(screen->captureMenu());
    if (!menu)
        return fail(QStringLiteral("The capture screen has no menu"));
    const QString panel = steps.value(1);
    if (steps.size() == 1)
        return true;
    if (steps.size() == 2 && panel == QLatin1String("interval"))
        menu->showSelectIntervalPopUp();
    else if (steps.size() == 2 && panel == QLatin1String("resolution"))
        menu->showSelectResolutionPopUp();
    else if (steps.size() == 2 && panel == QLatin1String("more"))
        menu->showMoreSettingsPopUp();
    else
        return fail(QStringLiteral("The capture screen shows no %1").arg(steps.mid(1).join(QLatin1Char('/'))));
    return true;
}

}  // namespace

QStringList examples()
{
    // The scenes opened here come first, then each module's own list.
    return QStringList{QStringLiteral("main"), QStringLiteral("main/rate"), QStringLiteral("capture"),
            QStringLiteral("capture/interval"), QStringLiteral("capture/resolution"), QStringLiteral("capture/more"),
            QStringLiteral("settings"), QStringLiteral("settings/renderquality"), QStringLiteral("settings/renderfps"),
            QStringLiteral("settings/captureresolution/fullsensor"), QStringLiteral("settings/othershare"),
            QStringLiteral("settings/otherfaq"), QStringLiteral("settings/otherinfo")}
           + ProjectScenes::examples() + SoundtrackScenes::examples()
           + GalleryScenes::examples() + OnlineScenes::examples()
           + PublishScenes::examples() + VideoScenes::examples() + PanelScenes::examples();
}

bool isOverScreen(const QString& scene)
{
    // Compared with the full name, so a new sheet or menu has to be added here as well as to its
    // examples. Panels need no entry, because every name under "panel" counts.
    static const QStringList overScreens{
        QStringLiteral("main/rate"),          QStringLiteral("capture/interval"),
        QStringLiteral("capture/resolution"), QStringLiteral("capture/more"),
        QStringLiteral("settings/renderfps"), QStringLiteral("settings/captureresolution/fullsensor"),
        QStringLiteral("settings/othershare"), QStringLiteral("online/sort"),
        QStringLiteral("online/menu"),        QStringLiteral("online/rate"),
        QStringLiteral("gallery/projectmenu"), QStringLiteral("gallery/clipmenu"),
        QStringLiteral("gallery/publish"),    QStringLiteral("soundtrack/picker"),
        QStringLiteral("video/youtube/login")};
    return PanelScenes::handles(scene) || overScreens.contains(scene);
}

bool open(const QString& scene, platform::NavigationController& navigation, platform::UserDefaults& store)
{
    // At most one module takes a name. Soundtrack scenes are matched further down by their first
    // step, since that module takes the split name.
    if (ProjectScenes::handles(scene))
        return ProjectScenes::open(scene, navigation);
    if (GalleryScenes::handles(scene))
        return GalleryScenes::open(scene, navigation);
    if (OnlineScenes::handles(scene))
        return OnlineScenes::open(scene, navigation);
    if (PublishScenes::handles(scene))
        return PublishScenes::open(scene, navigation);
    if (VideoScenes::handles(scene))
        return VideoScenes::open(scene, navigation);
    if (PanelScenes::handles(scene))
        return PanelScenes::open(scene, navigation);
    const QStringList steps = scene.split(QLatin1Char('/'));
    if (steps.value(0) == QLatin1String("main"))
        return openMain(steps, navigation);
    if (steps.value(0) == QLatin1String("capture"))
        return openCapture(steps, navigation);
    if (steps.value(0) == QLatin1String("soundtrack"))
        return SoundtrackScenes::open(steps, navigation);
    // Settings names go at most two levels below the list, a row and then an option.
    if (steps.value(0) != QLatin1String("settings") || steps.size() > 3)
        return fail(QStringLiteral("No such screen: %1").arg(scene));

    auto* settings = new MorvikSettingsViewController;
    // Only the settings scenes use the store passed in; it is set before the push, so the list is
    // shown with its values.
    settings->setUserDefaults(&store);
    navigation.pushViewController(settings, false);
    if (steps.size() == 1)
        return true;

    platform::TableView* list = settings->table();
    // The keys must stand in the same order as the table's rows, as a key's position is used as
    // the row to tap.
    const std::optional<platform::IndexPath> row = rowOf(settings->tableKeys(), steps.at(1));
    if (!list || !row)
        return fail(QStringLiteral("The settings list has no row %1").arg(steps.at(1)));
    select(*list, *settings, *row);
    if (steps.size() == 2)
        return true;

    // The tap above decides what is on top now. In "settings/captureresolution/fullsensor" it must
    // be a details screen; if the row led elsewhere, the cast gives null and the option becomes
    // -1.
    auto* details = qobject_cast<MorvikSettingsDetailsViewController*>(navigation.topViewController());
    const qsizetype option = details ? details->tableKeys().indexOf(steps.at(2)) : -1;
    // The table is asked for only when an option was found, which also means that the details
    // screen is not null.
    if (option < 0 || !details->table())
        return fail(QStringLiteral("Row %1 shows no option %2").arg(steps.at(1), steps.at(2)));
    // The details keys are one flat list, so the section is always 0.
    select(*details->table(), *details, {0, int(option)});
    return true;
}

}  // namespace ScreenshotScenes
