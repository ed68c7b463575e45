#include "render/MorvikRenderAudioMix.h"

#include "render/MorvikRenderTab.h"
#include "render/MorvikRenderThread.h"

#include "app/ProjectStore.h"
#include "app/store/ProjectStoreStack.h"
#include "app/store/RenderedRecord.h"
#include "platform/core/Localize.h"
#include "platform/core/Log.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/media/CompositionExportSession.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/store/ManagedObjectContext.h"
#include "widgets/MorvikWidgetProgress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

using platform::CompositionExportSession;
using platform::MediaTime;

// The pass's hand-offs to the render's screen side; each does nothing once the render
// thread object has gone.
void onMain(const QPointer<MorvikRenderThread>& thread, std::function<void(MorvikRenderThread&)> work)
{
    platform::dispatch::mainAsync([thread, work = std::move(work)] {
        if (thread)
            work(*thread);
    });
}

void showExportingAudioAlert()
{
    if (MorvikWidgetProgress* panel = MorvikRenderThread::openProgressPanel())
        panel->messageLabel()->setText(platform::localized("Mixing Audio and Video"));
}

bool moveFile(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Names `moviePath` in the record and saves; true when saved (with no record to
// update there is nothing to save). Main thread.
bool pointRecordAt(RenderedRecord* record, const QString& moviePath)
{
    if (!record || record->isDeleted())
        return true;
    record->setFilename(QFileInfo(moviePath).fileName());
    record->setFilepath(moviePath);
    QString error;
    const bool saved = ProjectStore::shared().managedObjectContext()->save(&error);
    if (!saved && !error.isEmpty())
        platform::log(error);
    return saved;
}

// After a pass that did not complete: the silent movie back at its own path, or, if it
// cannot be moved there, the record pointed at where it lies. Then "Render Failed".
void restoreSilentMovie(const MorvikRenderedMovie& movie, const QString& temporaryPath, RenderedRecord* record)
{
    if (!QFile::exists(movie.videoPath) && !moveFile(temporaryPath, movie.videoPath)) {
        platform::log(QStringLiteral("Silent movie kept at %1").arg(temporaryPath));
        platform::dispatch::mainSync([&] { pointRecordAt(record, temporaryPath); });
    }
    onMain(movie.thread, [](MorvikRenderThread& thread) { thread.showFailedAlert(); });
}

void offerMixedMovieToPhotoLibrary(const QPointer<MorvikRenderThread>& thread, const QString& moviePath)
{
    bool wanted = false;
    platform::dispatch::mainSync([&] {
        wanted = thread && thread->renderController() && thread->renderController()->isCameraRollCheckSelected();
    });
    if (!wanted || !platform::PhotoLibrary::isVideoCompatibleWithSavedPhotosAlbum(moviePath))
        return;
    onMain(thread, [moviePath](MorvikRenderThread& owner) {
        platform::PhotoLibrary::saveVideoToSavedPhotosAlbum(
            moviePath, &owner, [target = &owner, moviePath](const QString& error) { target->video(moviePath, error); });
    });
}

void exportFinished(const CompositionExportSession& session, const MorvikRenderedMovie& movie,
                    const QString& temporaryPath, RenderedRecord* record)
{
    using Status = CompositionExportSession::Status;
    platform::log(QStringLiteral("Exporter status %1").arg(int(session.status())));
    switch (session.status()) {
    case Status::Completed: {
        platform::log(QStringLiteral("Exporting Mixed Completed"));
        bool saved = false;
        platform::dispatch::mainSync([&] { saved = pointRecordAt(record, movie.videoPath); });
        if (!saved)
            return;
        platform::log(QStringLiteral("Rendered exported with audio successful"));
        QFile::remove(temporaryPath);
        offerMixedMovieToPhotoLibrary(movie.thread, movie.videoPath);
        onMain(movie.thread, [](MorvikRenderThread& thread) { thread.showRenderedAlert(); });
        return;
    }
    case Status::Failed:
        platform::log(QStringLiteral("Exporting Mixed Failed"));
        platform::log(session.errorText());
        break;
    case Status::Cancelled:
        platform::log(QStringLiteral("Exporting Mixed Cancelled"));
        break;
    case Status::Waiting:
        platform::log(QStringLiteral("Exporting Mixed Waiting"));
        break;
    default:
        return;
    }
    restoreSilentMovie(movie, temporaryPath, record);
}

}  // namespace

bool MorvikRenderAudioMix::isSongChosen() const
{
    return m_choice && m_choice().has_value();
}

MediaTime MorvikRenderAudioMix::startOffset(double startAt)
{
    return startAt > 0 ? MediaTime{qint64(std::trunc(startAt * 1000.0)), 1000} : MediaTime{0, 1000};
}

MediaTime MorvikRenderAudioMix::silentTail(bool endingAppended)
{
    // Half a second at a time scale of one second rounds up to a whole second.
    return endingAppended ? MediaTime{2, 1} : MediaTime{1, 1};
}

QString MorvikRenderAudioMix::temporaryMoviePath(const QString& videoPath, const QString& encoder)
{
    const QString extension = encoder == QLatin1String("mov") ? QStringLiteral("mov") : QStringLiteral("mp4");
    return QFileInfo(videoPath).dir().filePath(QStringLiteral("tempVideoURL.%1").arg(extension));
}

void MorvikRenderAudioMix::exportRenderedWithAudio(const MorvikRenderedMovie& movie, RenderedRecord* record)
{
    onMain(movie.thread, [](MorvikRenderThread&) { showExportingAudioAlert(); });
    const QString outputPath = movie.videoPath;
    const QString temporaryPath = temporaryMoviePath(movie.videoPath, movie.encoder);
    QFile::remove(temporaryPath);
    if (!moveFile(movie.videoPath, temporaryPath)) {
        onMain(movie.thread, [](MorvikRenderThread& thread) { thread.showFailedAlert(); });
        platform::log(QStringLiteral("Error exporting audio"));
        return;
    }

    platform::MovieComposition composition;
    composition.insertVideoTrack(temporaryPath);
    std::optional<MorvikSoundtrackChoice> choice;
    platform::dispatch::mainSync([&] { choice = m_choice ? m_choice() : std::nullopt; });
    const QUrl songURL = choice ? choice->songURL : QUrl();
    platform::log(QStringLiteral("Adding audio for %1").arg(songURL.isEmpty() ? QStringLiteral("(null)") : songURL.toString()));
    const MediaTime start = startOffset(choice ? choice->startAt : 0.0);
    if (start.value > 0)
        platform::log(QStringLiteral("Starting audio at %1").arg(start.seconds(), 0, 'f', 6));
    const std::optional<MediaTime> duration = platform::movieDuration(temporaryPath);
    const bool added = duration && songURL.isLocalFile() &&
                       composition.insertAudioTrack(songURL.toLocalFile(), start, *duration);
    platform::log(QStringLiteral("Managed to add audio %1").arg(added ? 1 : 0));
    if (!added) {
        restoreSilentMovie(movie, temporaryPath, record);
        return;
    }

    QFile::remove(outputPath);
    platform::log(QStringLiteral("Exporting at path %1").arg(outputPath));
    auto session = std::make_shared<CompositionExportSession>(composition);
    session->setOutputURL(outputPath);
    const CompositionExportSession::FileType type = CompositionExportSession::fileTypeForPath(outputPath);
    platform::log(QStringLiteral("(\"%1\")").arg(type == CompositionExportSession::FileType::QuickTimeMovie
                                                      ? QStringLiteral("com.apple.quicktime-movie")
                                                      : QStringLiteral("public.mpeg-4")));
    platform::log(QStringLiteral("All (\"HighestQuality\")"));
    session->setOutputFileType(type);
    session->setShouldOptimizeForNetworkUse(true);
    const MediaTime tail = silentTail(movie.endingAppended);
    const qint64 rampMs = std::max<qint64>(0, qint64(std::llround((duration->seconds() - tail.seconds()) * 1000.0)));
    session->setAudioMix(platform::AudioMixRamp{1.0f, 0.0f, MediaTime{0, 1000}, MediaTime{rampMs, 1000}});
    session->exportAsynchronously([session, movie, temporaryPath, record] {
        exportFinished(*session, movie, temporaryPath, record);
    });
}
