// Runs one ZIP export from the command line, for the tests that stage a full disk in a
// mount namespace: gallery_zip_child <project folder> <archive path>. Prints "written"
// or "failed: <why>", then each file left in the archive's folder with its size and
// its first bytes.
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>
#include <QUrl>

#include "gallery/MorvikZipExport.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3)
        return 2;
    QString error;
    const bool written = MorvikZipExport::writeArchive(QUrl::fromLocalFile(arguments.at(1)), arguments.at(2), &error);
    QTextStream out(stdout);
    out << (written ? QStringLiteral("written") : QStringLiteral("failed: ") + error) << '\n';
    const QDir folder = QFileInfo(arguments.at(2)).dir();
    for (const QFileInfo& left : folder.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        QFile file(left.filePath());
        file.open(QIODevice::ReadOnly);
        out << "file " << left.fileName() << ' ' << left.size() << ' ' << QString::fromLatin1(file.read(16).toHex())
            << '\n';
    }
    return 0;
}
