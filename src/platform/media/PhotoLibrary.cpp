#include "platform/media/PhotoLibrary.h"

#include "platform/dispatch/Dispatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

extern "C" {
#include <libavformat/avformat.h>
}

namespace platform::PhotoLibrary {
namespace {

// The first name in `album` not taken yet: the movie's own, then with " 1", " 2" ...
QString freeNameIn(const QDir& album, const QFileInfo& movie)
{
    const QString suffix = movie.suffix().isEmpty() ? QString() : QLatin1Char('.') + movie.suffix();
    QString path = album.filePath(movie.fileName());
    for (int number = 1; QFileInfo::exists(path); ++number)
        path = album.filePath(QStringLiteral("%1 %2%3").arg(movie.completeBaseName()).arg(number).arg(suffix));
    return path;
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
    const QString partial = album.filePath(QStringLiteral(".%1.part").arg(movie.fileName()));
    QFile::remove(partial);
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
    QFile::remove(partial);
    return QStringLiteral("no free name for %1 in %2").arg(movie.fileName(), albumFolder);
}

}  // namespace

QString albumPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::MoviesLocation)).filePath(QStringLiteral("Morvik"));
}

bool isVideoCompatibleWithSavedPhotosAlbum(const QString& moviePath)
{
    AVFormatContext* format = nullptr;
    const QByteArray name = QFile::encodeName(moviePath);
    if (avformat_open_input(&format, name.constData(), nullptr, nullptr) < 0)
        return false;
    bool holdsH264 = false;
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
