/*
 * Saves a movie into the album folder on a background thread and tests whether a file holds H.264
 * video. A save makes the folder, clears partial files left by dead processes, copies the movie
 * under a hidden name and then renames it to a free one. copyIntoAlbum returns an error text,
 * empty on success, which is handed back to the main thread for the completion. The rename comes
 * last because it is the step that makes the movie appear under its own name.
 */
#include "platform/media/PhotoLibrary.h"

#include "platform/core/Log.h"
#include "platform/dispatch/Dispatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <atomic>
#include <cerrno>
#include <signal.h>

extern "C" {
#include <libavformat/avformat.h>
}

namespace platform::PhotoLibrary {
namespace {

// The first name in `album` not taken yet: the movie's own, then with " 1", " 2" ...
QString freeNameIn(const QDir& album, const QFileInfo& movie)
{
    // The dot belongs to the suffix here, so a movie without an extension becomes "clip 1" and not
    // "clip 1.".
    const QString suffix = movie.suffix().isEmpty() ? QString() : QLatin1Char('.') + movie.suffix();
    QString path = album.filePath(movie.fileName());
    // With "trip.day.mov" taken, the complete base name is "trip.day" and the next path tried is
    // "trip.day 1.mov".
    for (int number = 1; QFileInfo::exists(path); ++number)
        path = album.filePath(QStringLiteral("%1 %2%3").arg(movie.completeBaseName()).arg(number).arg(suffix));
    return path;
}

// A copy's partial file carries the copying process's id and a number of its own, so
// copies never share one and a later copy can tell one left by a killed process.
QString partialPath(const QDir& album, const QFileInfo& movie)
{
    // Atomic because saves run on threads of their own and may ask for a number at the same time.
    static std::atomic<int> copies{0};
    return album.filePath(QStringLiteral(".%1.%2-%3.part")
                              .arg(movie.fileName())
                              .arg(QCoreApplication::applicationPid())
                              .arg(++copies));
}

void removeLeftoverPartials(const QDir& album)
{
    // Matches the names partialPath makes: ".clip.mov.4120-3.part" yields the process id 4120.
    static const QRegularExpression partial(QStringLiteral(R"(^\..+\.(\d+)-\d+\.part$)"));
    for (const QString& name : album.entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch match = partial.match(name);
        // A name that does not match, or a number too large to read, gives 0 and the file is kept.
        // The test for a positive id below matters because kill() takes 0 and negative values as
        // process groups.
        const qint64 pid = match.hasMatch() ? match.captured(1).toLongLong() : 0;
        // Signal 0 delivers nothing and just tests for the process. ESRCH means there is none;
        // another error, such as EPERM for another user's process, means it may still be copying,
        // so its file stays.
        const bool copierGone = pid > 0 && pid != QCoreApplication::applicationPid() && ::kill(pid_t(pid), 0) != 0 &&
                                errno == ESRCH;
        if (!copierGone)
            continue;
        QFile leftover(album.filePath(name));
        if (!leftover.remove())
            log(QStringLiteral("File not removed: %1: %2").arg(leftover.fileName(), leftover.errorString()));
    }
}

// Copies under a temporary name first, so the album never shows a partial movie.
QString copyIntoAlbum(const QString& moviePath)
{
    const QFileInfo movie(moviePath);
    if (!movie.isFile())
        return QStringLiteral("no movie at %1").arg(moviePath);
    const QString albumFolder = albumPath();
    if (!QDir().mkpath(albumFolder))
        return QStringLiteral("cannot make the folder %1").arg(albumFolder);
    const QDir album(albumFolder);
    removeLeftoverPartials(album);
    const QString partial = partialPath(album, movie);
    QFile source(moviePath);
    if (!source.copy(partial)) {
        QFile::remove(partial);
        return QStringLiteral("cannot copy %1 into %2: %3").arg(moviePath, albumFolder, source.errorString());
    }
    // A rename never replaces an existing file, so a name taken meanwhile is retried.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (QFile::rename(partial, freeNameIn(album, movie)))
            return {};
    }
    // Removed here because later saves by this process skip partial files that carry its own id.
    QFile::remove(partial);
    return QStringLiteral("no free name for %1 in %2").arg(movie.fileName(), albumFolder);
}

}  // namespace

// Builds the path without touching the disk; copyIntoAlbum makes the folder when a movie is saved.
QString albumPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::MoviesLocation)).filePath(QStringLiteral("Morvik"));
}

bool isVideoCompatibleWithSavedPhotosAlbum(const QString& moviePath)
{
    AVFormatContext* format = nullptr;
    const QByteArray name = QFile::encodeName(moviePath);
    // When opening fails, FFmpeg frees the context itself, so this return has nothing to close.
    if (avformat_open_input(&format, name.constData(), nullptr, nullptr) < 0)
        return false;
    bool holdsH264 = false;
    // A failure here falls through with false instead of returning, so that the opened input is
    // still closed below.
    if (avformat_find_stream_info(format, nullptr) >= 0) {
        for (unsigned i = 0; i < format->nb_streams; ++i) {
            const AVCodecParameters* codec = format->streams[i]->codecpar;
            holdsH264 = holdsH264 || (codec->codec_type == AVMEDIA_TYPE_VIDEO && codec->codec_id == AV_CODEC_ID_H264);
        }
    }
    avformat_close_input(&format);
    return holdsH264;
}

void saveVideoToSavedPhotosAlbum(const QString& moviePath, QObject* context,
                                 std::function<void(const QString& error)> completion)
{
    // A QPointer reads as null both for no context and for a destroyed one, so hasContext records
    // which it was: without a context the completion still runs, with a destroyed one it is
    // dropped.
    dispatch::detachThread([moviePath, guard = QPointer<QObject>(context), hasContext = context != nullptr,
                            completion = std::move(completion)] {
        const QString error = copyIntoAlbum(moviePath);
        dispatch::mainAsync([guard, hasContext, completion, error] {
            if (completion && (!hasContext || guard))
                completion(error);
        });
    });
}

}  // namespace platform::PhotoLibrary
