/*
 * Builds a folder's ZIP in a hidden partial file and, as its last step, renames that file over the
 * target. writeArchive sweeps old partials, reserves a fresh one with createPartial, checks names
 * with unstorableName and then feeds the writer. Its ok flag carries the outcome: once false, the
 * later steps are skipped, apart from closing the writer. The name createPartial builds and the
 * pattern in leftoverName must stay in step, or the sweep no longer recognises partials.
 */
#include "gallery/MorvikZipExport.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/zip/ZipArchiveWriter.h"

namespace MorvikZipExport {
namespace {

constexpr int suffixLength = 6;

// ".<project folder>.zip.XXXXXX": the project folders are "ddMMyyyy_HHmmss", with
// "_2" and so on for a second capture of one second.
const QRegularExpression& leftoverName()
{
    // Matches ".24122023_101500_2.zip.aB3xY9", for example: eight digits, six digits, an optional
    // counter, then six letters or digits. Being static, the pattern is compiled once, on the
    // first call.
    static const QRegularExpression pattern(
        QStringLiteral("^\\.\\d{8}_\\d{6}(_\\d+)?\\.zip\\.[A-Za-z0-9]{%1}$").arg(suffixLength));
    return pattern;
}

// Makes an undecodable name readable for an error message: ASCII bytes stay as they are, others
// become hex, so the byte 0xE9 is shown as \xe9.
QString shownName(const QByteArray& bytes)
{
    QString shown;
    for (const char byte : bytes) {
        // Where char is signed, a byte such as 0xE9 would be negative and pass for ASCII without
        // this cast.
        const auto code = static_cast<unsigned char>(byte);
        shown += code < 0x80 ? QString(QLatin1Char(byte)) : QStringLiteral("\\x%1").arg(code, 2, 16, QLatin1Char('0'));
    }
    return shown;
}

bool isPlainFile(const QByteArray& path)
{
    struct stat status {};
    // lstat does not follow links, so a symbolic link to a file is not plain; a path that cannot
    // be examined is not plain either.
    return ::lstat(path.constData(), &status) == 0 && S_ISREG(status.st_mode);
}

// A file in the folder whose name is no UTF-8 text (a name an archive entry cannot
// hold, and which Qt's listing passes over without a word), or an empty string.
QString unstorableName(const QString& folder)
{
    const QByteArray encoded = QFile::encodeName(folder);
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(encoded.constData()), ::closedir);
    if (!dir)
        return {};
    while (const dirent* entry = ::readdir(dir.get())) {
        const QByteArray name(entry->d_name);
        // Bytes that cannot be decoded are replaced on the way, so encoding the result gives other
        // bytes than the name began with. "." and ".." survive the round trip and are skipped
        // here.
        if (QFile::encodeName(QFile::decodeName(name)) == name)
            continue;
        if (isPlainFile(encoded + '/' + name))
            return folder + QLatin1Char('/') + shownName(name);
    }
    return {};
}

// A new hidden file beside the archive, made with the mode a new file gets under the
// user's umask (the archive keeps it when renamed into place).
QString createPartial(const QString& archivePath, QString* error)
{
    static const QLatin1String letters("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    const QFileInfo archive(archivePath);
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString suffix;
        for (int i = 0; i < suffixLength; ++i)
            suffix += letters.at(QRandomGenerator::global()->bounded(int(letters.size())));
        const QString path = archive.dir().filePath(QStringLiteral(".%1.%2").arg(archive.fileName(), suffix));
        // O_EXCL makes creating the file also the test that its name is free, leaving no gap
        // between the two. The descriptor is closed at once because the writer is given the path.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        // Another random suffix helps only when the name was taken; any other error, such as a
        // missing folder, would come back on each attempt.
        if (errno != EEXIST)
            break;
    }
    *error = QStringLiteral("%1: %2").arg(archivePath, QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

}  // namespace

QString archivePathFor(const QUrl& projectFolder, const QUrl& documentsFolder)
{
    // cleanPath drops a trailing slash, after which fileName() would be empty:
    // "/a/24122023_101500/" gives "24122023_101500".
    const QString name = QFileInfo(QDir::cleanPath(projectFolder.toLocalFile())).fileName();
    return QDir(documentsFolder.toLocalFile()).filePath(name + QStringLiteral(".zip"));
}

bool isLeftover(const QString& fileName)
{
    return leftoverName().match(fileName).hasMatch();
}

int removeLeftovers(const QString& folder)
{
    int removed = 0;
    const QDir dir(folder);
    // The partials' names begin with a dot, so they are listed only with QDir::Hidden. The listing
    // can also include links to files, which isPlainFile turns down.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString path = dir.filePath(name);
        if (!isLeftover(name) || !isPlainFile(QFile::encodeName(path)))
            continue;
        if (QFile::remove(path)) {
            platform::log(QStringLiteral("Removed what an interrupted export left: %1").arg(path));
            ++removed;
        }
    }
    return removed;
}

bool writeArchive(const QUrl& projectFolder, const QString& archivePath, QString* error)
{
    const QString folder = QDir::cleanPath(projectFolder.toLocalFile());
    // The partial is created in this same folder, which keeps the final rename within one
    // directory.
    const QString documents = QFileInfo(archivePath).absolutePath();
    // One export runs at a time, so every such file is one an export did not finish.
    removeLeftovers(documents);
    const QString partial = createPartial(archivePath, error);
    if (partial.isEmpty()) {
        platform::log(QStringLiteral("Zip failed: %1").arg(*error));
        return false;
    }

    platform::zip::ZipArchiveWriter writer;
    bool ok = writer.create(partial);
    platform::log(QStringLiteral("Initing deflate %1").arg(projectFolder.toString()));
    const QDir dir(folder);
    // An empty path must be caught by itself: QDir would take it for the current directory, which
    // exists. A URL that is not a local file gives such a path.
    if (ok && (folder.isEmpty() || !dir.exists())) {
        *error = QStringLiteral("%1: the project folder is gone").arg(folder);
        ok = false;
    }
    // After an earlier failure the scan is skipped, so the error already set is not overwritten.
    if (const QString unstorable = ok ? unstorableName(folder) : QString(); !unstorable.isEmpty()) {
        *error = QStringLiteral("%1: the file's name is not UTF-8 text, an archive cannot hold it").arg(unstorable);
        ok = false;
    }
    const QFileInfoList items =
        ok ? dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)
           : QFileInfoList();
    for (const QFileInfo& item : items) {
        // isDir() follows links, so a link to a folder is left out like a folder.
        if (item.isDir())
            continue;
        platform::log(QStringLiteral("Pushing %1").arg(item.filePath()));
        if (!writer.addFile(item.filePath(), folder)) {
            ok = false;
            break;
        }
    }
    // close() stands first so that it runs after a failed step too; the other way round, && would
    // skip it.
    ok = writer.close() && ok;
    platform::log(QStringLiteral("Finished deflating"));
    // Renaming comes after closing, when the archive is fully written, and replaces an earlier
    // archive of that name in one step.
    if (ok && std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(archivePath).constData()) != 0) {
        *error = QStringLiteral("%1: the archive could not be put in place").arg(archivePath);
        ok = false;
    }
    // The writer's own text is used only when no step above has set a message, so callers should
    // pass in an empty string.
    if (!ok && error->isEmpty())
        *error = writer.errorString();
    if (!ok) {
        QFile::remove(partial);
        platform::log(QStringLiteral("Zip failed: %1").arg(*error));
    }
    return ok;
}

}  // namespace MorvikZipExport
