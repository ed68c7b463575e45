#include "ScreenshotScenes.h"

#include <QTextStream>
#include <optional>

#include "OnlineScenes.h"
#include "PublishScenes.h"
#include "VideoScenes.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "settings/MorvikSettingsDetailsViewController.h"
#include "settings/MorvikSettingsViewController.h"

namespace ScreenshotScenes {
namespace {

bool fail(const QString& message)
{
    QTextStream(stderr) << message << '\n';
    return false;
}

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
    table.scrollToRow(row, platform::TableScrollPosition::Middle, false);
    table.selectRow(row, false, platform::TableScrollPosition::None);
    delegate.didSelectRow(table, row);
}

}  // namespace

QStringList examples()
{
    return QStringList{QStringLiteral("settings"), QStringLiteral("settings/renderquality"), QStringLiteral("settings/renderfps"),
            QStringLiteral("settings/captureresolution/fullsensor"), QStringLiteral("settings/othershare"),
            QStringLiteral("settings/otherfaq"), QStringLiteral("settings/otherinfo")}
           + OnlineScenes::examples() + PublishScenes::examples() + VideoScenes::examples();
}

bool open(const QString& scene, platform::NavigationController& navigation, platform::UserDefaults& store)
{
    if (OnlineScenes::handles(scene))
        return OnlineScenes::open(scene, navigation);
    if (PublishScenes::handles(scene))
        return PublishScenes::open(scene, navigation);
    if (VideoScenes::handles(scene))
        return VideoScenes::open(scene, navigation);
    const QStringList steps = scene.split(QLatin1Char('/'));
    if (steps.value(0) != QLatin1String("settings") || steps.size() > 3)
        return fail(QStringLiteral("No such screen: %1").arg(scene));

    auto* settings = new MorvikSettingsViewController;
    settings->setUserDefaults(&store);
    navigation.pushViewController(settings, false);
    if (steps.size() == 1)
        return true;

    platform::TableView* list = settings->table();
    const std::optional<platform::IndexPath> row = rowOf(settings->tableKeys(), steps.at(1));
    if (!list || !row)
        return fail(QStringLiteral("The settings list has no row %1").arg(steps.at(1)));
    select(*list, *settings, *row);
    if (steps.size() == 2)
        return true;

    auto* details = qobject_cast<MorvikSettingsDetailsViewController*>(navigation.topViewController());
    const qsizetype option = details ? details->tableKeys().indexOf(steps.at(2)) : -1;
    if (option < 0 || !details->table())
        return fail(QStringLiteral("Row %1 shows no option %2").arg(steps.at(1), steps.at(2)));
    select(*details->table(), *details, {0, int(option)});
    return true;
}

}  // namespace ScreenshotScenes
