#include "capture/CaptureFiles.h"

#include <QSaveFile>

namespace CaptureFiles {

bool writeAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    *error = file.errorString();
    file.cancelWriting();
    return false;
}

QString storedPath(const QString& path)
{
    const qsizetype start = path.indexOf(QLatin1String("Projects/"));
    return start < 0 ? QString() : path.mid(start);
}

}  // namespace CaptureFiles
