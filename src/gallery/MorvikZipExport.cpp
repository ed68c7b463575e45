#include "gallery/MorvikZipExport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>

#include "platform/core/Log.h"
#include "platform/zip/ZipArchiveWriter.h"

namespace MorvikZipExport {

QString archivePathFor(const QUrl& projectFolder, const QUrl& documentsFolder)
{
    const QString name = QFileInfo(QDir::cleanPath(projectFolder.toLocalFile())).fileName();
    return QDir(documentsFolder.toLocalFile()).filePath(name + QStringLiteral(".zip"));
}

bool writeArchive(const QUrl& projectFolder, const QString& archivePath, QString* error)
{
    const QString folder = QDir::cleanPath(projectFolder.toLocalFile());
    QTemporaryFile partial(QFileInfo(archivePath).dir().filePath(
        QStringLiteral(".%1.XXXXXX").arg(QFileInfo(archivePath).fileName())));
    if (!partial.open()) {
        *error = QStringLiteral("%1: %2").arg(archivePath, partial.errorString());
        return false;
    }
    partial.close();

    platform::zip::ZipArchiveWriter writer;
    bool ok = writer.create(partial.fileName());
    platform::log(QStringLiteral("Initing deflate %1").arg(projectFolder.toString()));
    const QDir dir(folder);
    if (ok && !dir.exists()) {
        *error = QStringLiteral("%1: the project folder is gone").arg(folder);
        ok = false;
    }
    const QFileInfoList items =
        ok ? dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)
           : QFileInfoList();
    for (const QFileInfo& item : items) {
        if (item.isDir())
            continue;
        platform::log(QStringLiteral("Pushing %1").arg(item.filePath()));
        if (!writer.addFile(item.filePath(), folder)) {
            ok = false;
            break;
        }
    }
    ok = writer.close() && ok;
    platform::log(QStringLiteral("Finished deflating"));
    if (ok && std::rename(QFile::encodeName(partial.fileName()).constData(),
                          QFile::encodeName(archivePath).constData()) != 0) {
        *error = QStringLiteral("%1: the archive could not be put in place").arg(archivePath);
        ok = false;
    }
    if (!ok && error->isEmpty())
        *error = writer.errorString();
    if (!ok)
        platform::log(QStringLiteral("Zip failed: %1").arg(*error));
    else
        partial.setAutoRemove(false);  // renamed away
    return ok;
}

}  // namespace MorvikZipExport
