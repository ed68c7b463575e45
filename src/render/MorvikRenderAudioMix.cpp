/*
 * Lays the chosen song under a finished silent movie and reports the outcome.
 * exportRenderedWithAudio collects the song and the camera-roll wish on the main thread, builds a
 * composition from movie and song, and starts an asynchronous export. exportFinished then either
 * updates the record, offers the movie to the photo library and shows the result, or keeps the
 * silent clip and says why. A Pass value carries what the second half needs, since the first has
 * returned by then.
 */
#include "render/MorvikRenderAudioMix.h"

#include "render/MorvikRenderFailure.h"
#include "render/MorvikRenderOutput.h"
#include "render/MorvikRenderThread.h"

#include "app/ProjectStore.h"
#include "app/store/ProjectStoreStack.h"
#include "app/store/RenderedRecord.h"
#include "platform/core/Localize.h"
#include "platform/core/Log.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/media/CompositionExportSession.h"
#include "platform/store/ManagedObjectContext.h"
#include "widgets/MorvikWidgetProgress.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <cmath>
#include <memory>

namespace {

using platform::CompositionExportSession;
using platform::MediaTime;

// One pass, as its completion takes it on.
struct Pass {
    MorvikRenderedMovie movie;
    RenderedRecord* record;
    // The render tab's camera-roll check when the pass started, for a render whose
    // thread object has gone by the end.
    bool cameraRollAtStart;
};

// The pass's hand-offs to the render's screen side; once the render thread object has
// gone (its project screen closed) there is no screen to show them on.
void onMain(const QPointer<MorvikRenderThread>& thread, std::function<void(MorvikRenderThread&)> work)
{
    // The guarded pointer is tested inside the queued work and not before it, because the thread
    // object can go between queuing and running.
    platform::dispatch::mainAsync([thread, work = std::move(work)] {
        if (thread)
            work(*thread);
        else
            platform::log(QStringLiteral("Soundtrack result not shown: the project screen has gone"));
    });
}

void showExportingAudioAlert(MorvikRenderThread& thread)
{
    // The render can outlive its panel, so the panel is looked up afresh and may be null.
    if (MorvikWidgetProgress* panel = thread.progressPanel())
        panel->messageLabel()->setText(platform::localized("Mixing Audio and Video"));
}

// Names `moviePath` in the record and saves; true when saved (with no record to
// update there is nothing to save). Main thread.
bool pointRecordAt(RenderedRecord* record, const QString& moviePath)
{
    // A record deleted while the export ran counts as saved, so the finished movie still ends in
    // the result alert and not in a failure.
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

// The silent movie was never moved: it stays the clip, as its record says.
void keepSilentClip(const Pass& pass, MorvikRenderFailure cause)
{
    platform::log(QStringLiteral("Soundtrack not added; the clip stays without it: %1").arg(pass.movie.videoPath));
    onMain(pass.movie.thread, [cause](MorvikRenderThread& thread) { thread.showSoundtrackFailedAlert(cause); });
}

MorvikRenderFailure causeOf(const CompositionExportSession& session)
{
    // An unreadable song is reported ahead of any error number. Of the error numbers only a full
    // disk keeps its own cause; the rest become Unknown.
    if (session.isSongUnreadable())
        return MorvikRenderFailure::SongUnreadable;
    const MorvikRenderFailure cause = MorvikRenderFailures::forErrno(session.errorNumber());
    return cause == MorvikRenderFailure::NoSpace ? cause : MorvikRenderFailure::Unknown;
}

void exportFinished(const CompositionExportSession& session, const Pass& pass)
{
    using Status = CompositionExportSession::Status;
    // Done for every outcome, before the status is looked at, to pair with the claim made just
    // before the export started.
    MorvikRenderOutput::releaseTemporaryFile(CompositionExportSession::temporaryPathFor(pass.movie.videoPath));
    platform::log(QStringLiteral("Exporter status %1").arg(int(session.status())));
    switch (session.status()) {
    case Status::Completed: {
        platform::log(QStringLiteral("Exporting Mixed Completed"));
        bool saved = false;
        // Waits for the save, because its outcome decides which alert follows; the lambda's
        // references to locals also rely on this wait.
        platform::dispatch::mainSync([&] { saved = pointRecordAt(pass.record, pass.movie.videoPath); });
        // The export itself has succeeded here and only the record was not saved, so the alert has
        // a text of its own and the movie is not offered to the photo library.
        if (!saved) {
            onMain(pass.movie.thread, [](MorvikRenderThread& thread) {
                thread.showFailedAlert(MorvikRenderFailures::soundtrackRecordMessage());
            });
            return;
        }
        platform::log(QStringLiteral("Rendered exported with audio successful"));
        MorvikRenderThread::offerToPhotoLibrary(pass.movie.thread, pass.movie.videoPath, pass.cameraRollAtStart);
        onMain(pass.movie.thread, [](MorvikRenderThread& thread) { thread.showRenderedAlert(); });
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
    // Failed, cancelled and waiting sessions all end here, with the record untouched.
    keepSilentClip(pass, causeOf(session));
}

}  // namespace

bool MorvikRenderAudioMix::isSongChosen() const
{
    // Calls the source directly, without a hop, so the caller must already be on the main thread.
    // An unset source counts as no song.
    return m_choice && m_choice().has_value();
}

MediaTime MorvikRenderAudioMix::startOffset(double startAt)
{
    // A start of 1.2345 gives 1234.5, cut to 1234 thousandths, so the song does not begin later
    // than asked. Negative values and NaN fail the test and give zero.
    return startAt > 0 ? MediaTime{qint64(std::trunc(startAt * 1000.0)), 1000} : MediaTime{0, 1000};
}

MediaTime MorvikRenderAudioMix::silentTail(bool endingAppended)
{
    // Half a second at a time scale of one second rounds up to a whole second.
    return endingAppended ? MediaTime{2, 1} : MediaTime{1, 1};
}

void MorvikRenderAudioMix::exportRenderedWithAudio(const MorvikRenderedMovie& movie, RenderedRecord* record)
{
    std::optional<MorvikSoundtrackChoice> choice;
    bool cameraRoll = false;
    // One blocking hop gathers what belongs to the main thread; the rest of the pass works on the
    // copies. If the thread object has gone, cameraRoll stays false.
    platform::dispatch::mainSync([&] {
        if (movie.thread) {
            showExportingAudioAlert(*movie.thread);
            cameraRoll = movie.thread->wantsCameraRollCopy();
        }
        choice = m_choice ? m_choice() : std::nullopt;
    });
    const Pass pass{movie, record, cameraRoll};
    // The silent movie stays at its own path, which its record names, until the
    // export replaces it in one step with the mixed one.
    const QString moviePath = movie.videoPath;
    platform::MovieComposition composition;
    composition.insertVideoTrack(moviePath);
    const QUrl songURL = choice ? choice->songURL : QUrl();
    platform::log(QStringLiteral("Adding audio for %1").arg(songURL.isEmpty() ? QStringLiteral("(null)") : songURL.toString()));
    const MediaTime start = startOffset(choice ? choice->startAt : 0.0);
    if (start.value > 0)
        platform::log(QStringLiteral("Starting audio at %1").arg(start.seconds(), 0, 'f', 6));
    const std::optional<MediaTime> duration = platform::movieDuration(moviePath);
    // The order of the tests matters: duration is dereferenced only when it holds a value. An
    // empty URL is not a local file, so a missing song also ends as not added.
    const bool added = duration && songURL.isLocalFile() &&
                       composition.insertAudioTrack(songURL.toLocalFile(), start, *duration);
    platform::log(QStringLiteral("Managed to add audio %1").arg(added ? 1 : 0));
    if (!added) {
        // With a known duration the movie was readable and the song is to blame; without one the
        // cause stays Unknown.
        keepSilentClip(pass, duration ? MorvikRenderFailure::SongUnreadable : MorvikRenderFailure::Unknown);
        return;
    }

    platform::log(QStringLiteral("Exporting at path %1").arg(moviePath));
    // Shared ownership lets the completion handler keep the session until the export is over, long
    // after this function has returned.
    auto session = std::make_shared<CompositionExportSession>(composition);
    session->setOutputURL(moviePath);
    const CompositionExportSession::FileType type = CompositionExportSession::fileTypeForPath(moviePath);
    platform::log(QStringLiteral("(\"%1\")").arg(type == CompositionExportSession::FileType::QuickTimeMovie
                                                      ? QStringLiteral("com.apple.quicktime-movie")
                                                      : QStringLiteral("public.mpeg-4")));
    platform::log(QStringLiteral("All (\"HighestQuality\")"));
    session->setOutputFileType(type);
    session->setShouldOptimizeForNetworkUse(true);
    const MediaTime tail = silentTail(movie.endingAppended);
    // The fade ends where the silent tail begins: a 10.5 s movie with the ending clip has a 2 s
    // tail, so rampMs is 8500. A movie shorter than its tail would give a negative time, which is
    // raised to 0.
    const qint64 rampMs = std::max<qint64>(0, qint64(std::llround((duration->seconds() - tail.seconds()) * 1000.0)));
    session->setAudioMix(platform::AudioMixRamp{1.0f, 0.0f, MediaTime{0, 1000}, MediaTime{rampMs, 1000}});
    // Claimed before the export starts, because exportFinished releases the claim and may run at
    // any moment after that.
    MorvikRenderOutput::claimTemporaryFile(CompositionExportSession::temporaryPathFor(moviePath));
    // The pass is captured by value, as the local one is gone by the time the handler runs.
    session->exportAsynchronously([session, pass] { exportFinished(*session, pass); });
}
