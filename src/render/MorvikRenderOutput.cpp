#include "render/MorvikRenderOutput.h"

#include "platform/core/Localize.h"
#include "platform/core/Log.h"

#include <QDir>
#include <QFileInfo>

namespace MorvikRenderOutput {

QString extensionForEncoder(const QString& encoder)
{
    if (encoder == QLatin1String("mp4"))
        return QStringLiteral(".mp4");
    if (encoder == QLatin1String("mov"))
        return QStringLiteral(".mov");
    return {};
}

QString baseName(const QString& typedName)
{
    if (typedName.isEmpty())
        return platform::localized("Rendered Clip");
    const bool climbs = typedName == QLatin1String(".") || typedName == QLatin1String("..");
    if (climbs || typedName.contains(QLatin1Char('/')) || typedName.contains(QChar::Null)) {
        platform::log(QStringLiteral("Render name \"%1\" is not a file name; using the default name").arg(typedName));
        return platform::localized("Rendered Clip");
    }
    return typedName;
}

QString uniqueMoviePath(const QString& folder, const QString& base, const QString& extension)
{
    const QDir dir(folder);
    QString path = dir.filePath(QStringLiteral("%1%2").arg(base, extension));
    for (int number = 1; QFileInfo::exists(path); ++number)
        path = dir.filePath(QStringLiteral("%1 %2%3").arg(base).arg(number).arg(extension));
    return path;
}

}  // namespace MorvikRenderOutput
