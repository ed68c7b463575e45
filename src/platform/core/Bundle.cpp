/*
 * Finds resource files below a root folder that can be changed at run time, and answers a few
 * fixed information keys. The root is shared by all threads, so it is read and replaced only under
 * its mutex, and lookups work on a copy.
 */
#include "platform/core/Bundle.h"

#include "BuildSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace platform::Bundle {
namespace {

QMutex rootMutex;
QString root = QStringLiteral(":/");

}  // namespace

QString pathForResource(const QString& name, const QString& type)
{
    return pathForResource(name, type, QString());
}

// Name "a", type "png" and folder "ui" give ":/ui/a.png" under the default root. A path that names
// a folder counts as not found.
QString pathForResource(const QString& name, const QString& type, const QString& folder)
{
    const QString fileName = type.isEmpty() ? name : name + QLatin1Char('.') + type;
    QDir dir(resourceRoot());
    if (!folder.isEmpty())
        dir.setPath(dir.filePath(folder));
    const QString path = dir.filePath(fileName);
    return QFileInfo(path).isFile() ? path : QString();
}

QVariant infoValue(const QString& key)
{
    if (key == QLatin1String("CFBundleVersion") || key == QLatin1String("CFBundleShortVersionString"))
        return QString::fromLatin1(build::version);
    if (key == QLatin1String("CFBundleName"))
        return QStringLiteral("Morvik");
    return {};
}

void setResourceRoot(const QString& newRoot)
{
    QMutexLocker lock(&rootMutex);
    root = newRoot;
}

QString resourceRoot()
{
    QMutexLocker lock(&rootMutex);
    return root;
}

}  // namespace platform::Bundle
