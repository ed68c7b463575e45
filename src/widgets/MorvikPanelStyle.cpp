/*
 * Loads the shared style sheet from the bundle on first use and sets the same text on each panel
 * given to it.
 */
#include "widgets/MorvikPanelStyle.h"

#include <QFile>
#include <QWidget>

#include "platform/core/Bundle.h"
#include "platform/core/Log.h"

namespace MorvikPanelStyle {
namespace {

QString readSheet()
{
    const QString path = platform::Bundle::pathForResource(QStringLiteral("Panels"), QStringLiteral("qss"),
                                                           QStringLiteral("style"));
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        platform::log(QStringLiteral("Panel style sheet not found; panels are drawn unstyled"));
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

}  // namespace

QString sheet()
{
    // Filled by the first call only, so a failed read stays an empty text and is neither tried nor
    // logged again.
    static const QString text = readSheet();
    return text;
}

void apply(QWidget* panel)
{
    panel->setStyleSheet(sheet());
}

}  // namespace MorvikPanelStyle
