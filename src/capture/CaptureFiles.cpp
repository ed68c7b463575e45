#include "capture/CaptureFiles.h"

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace CaptureFiles {
namespace {

bool failed(int errorNumber, WriteError* error)
{
    error->text = QString::fromLocal8Bit(std::strerror(errorNumber));
    error->cause = platform::writeCauseForErrno(errorNumber);
    return false;
}

// A new file beside `target`, made for this write alone.
int createTemporary(const QByteArray& target, QByteArray* temporary)
{
    for (;;) {
        *temporary = target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 16) + ".part";
        const int fd = ::open(temporary->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            if (count == 0)
                errno = EIO;
            return false;
        }
        written += count;
    }
    return true;
}

}  // namespace

// Each step keeps the system's own error number: a disk that fills up halfway through
// a frame gives a short write first, and only the next write says why.
bool writeAtomically(const QString& path, const QByteArray& bytes, WriteError* error)
{
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary;
    const int fd = createTemporary(target, &temporary);
    if (fd < 0)
        return failed(errno, error);
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    const int closeError = errno;
    if (written && closed && ::rename(temporary.constData(), target.constData()) == 0)
        return true;
    const int cause = !written ? writeError : (!closed ? closeError : errno);
    ::unlink(temporary.constData());
    return failed(cause, error);
}

QString storedPath(const QString& path)
{
    const qsizetype start = path.indexOf(QLatin1String("Projects/"));
    return start < 0 ? QString() : path.mid(start);
}

}  // namespace CaptureFiles
