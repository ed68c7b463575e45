/*
 * Prepares widgets for the settings screens. Class registration has to come before loading an
 * interface file that names those classes; styling and label translation then work on the finished
 * widgets.
 */
#include "settings/SettingsInterface.h"

#include <QFile>
#include <QLabel>

#include "platform/core/Bundle.h"
#include "platform/core/Localize.h"
#include "platform/ui/Stepper.h"
#include "platform/ui/TableView.h"
#include "settings/MorvikSettingsCells.h"

namespace SettingsInterface {
namespace {

QString readStyle()
{
    const QString path =
        platform::Bundle::pathForResource(QStringLiteral("SettingsScreens"), QStringLiteral("qss"), QStringLiteral("style"));
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        platform::log(QStringLiteral("Settings style sheet missing: no style/SettingsScreens.qss in %1")
                          .arg(platform::Bundle::resourceRoot()));
        // An empty sheet lets the screen open without this styling.
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

}  // namespace

void registerClasses()
{
    platform::TableView::registerForInterfaceFiles();
    platform::UiLoader::registerWidget<platform::Stepper>(QStringLiteral("Stepper"));
    platform::UiLoader::registerWidget<MorvikSettingsHeaderCell>(QStringLiteral("MorvikSettingsHeaderCell"));
    platform::UiLoader::registerWidget<MorvikSettingsNumberCell>(QStringLiteral("MorvikSettingsNumberCell"));
    platform::UiLoader::registerWidget<MorvikSettingsStringCell>(QStringLiteral("MorvikSettingsStringCell"));
    platform::UiLoader::registerWidget<MorvikSettingsDetailsCell>(QStringLiteral("MorvikSettingsDetailsCell"));
}

void applyStyle(QWidget* view)
{
    // Read at the first call and kept for the process, so a missing file is logged once and later
    // screens go without the style too.
    static const QString sheet = readStyle();
    view->setStyleSheet(sheet);
}

void localizeLabels(QWidget* root)
{
    // The text a label holds now is the lookup key, so a second run would look up the translation
    // instead.
    for (QLabel* label : root->findChildren<QLabel*>())
        label->setText(platform::localized(label->text()));
}

}  // namespace SettingsInterface
