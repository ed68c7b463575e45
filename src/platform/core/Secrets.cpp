/*
 * Looks a key up in the environment first and in the settings file second. A variable that is set
 * but empty still wins over the file; a key found in neither gives an empty string.
 */
#include "platform/core/Secrets.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace platform::Secrets {

QString configFilePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("keys.conf"));
}

QString value(const QString& name)
{
    const QByteArray variable = "MORVIK_" + name.toUpper().toLatin1();
    if (qEnvironmentVariableIsSet(variable.constData()))
        return qEnvironmentVariable(variable.constData());
    QSettings file(configFilePath(), QSettings::IniFormat);
    return file.value(QStringLiteral("keys/") + name).toString();
}

}  // namespace platform::Secrets
