// The soundtrack's two heavy jobs against the ffmpeg command line, in the same run:
//   bench_soundtrack [--dir FOLDER]
//   waveform ratio: R      the waveform reader (its whole reading) over a 5-minute
//                          song, against decoding it to float stereo at 44100 Hz
//   mix ratio: R           the mix of a 60 s 1080p movie with the song, against the
//                          same mix by ffmpeg (video copied, AAC, fade, index first)
//   mix memory ratio: R    peak resident memory of the mix, 600 s movie over 60 s
// Every mix runs in a child process of its own, so its peak memory is its own.
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>

#include "platform/media/CompositionExportSession.h"
#include "project/MorvikDrawAudio.h"

namespace {

constexpr double kSongSeconds = 300;
// Both sides start the song here. That leaves 270 s of it, more than the 60 s movie needs but less
// than the 600 s one.
constexpr double kOffset = 30;
// The fade ends this long before the movie does, so a 60 s movie is faded out over its first 58 s.
constexpr double kSilentTail = 2;

// Waits without a time limit. The time runs from before the process starts until it has ended, so
// it includes start-up, and it is stored even when the command fails. A program that can't be
// started, crashes or returns a nonzero code counts as failed.
bool run(const QString& program, const QStringList& arguments, double* seconds = nullptr)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    const bool ok = process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (seconds)
        *seconds = double(clock.nsecsElapsed()) / 1e9;
    if (!ok)
        std::fprintf(stderr, "%s failed\n", qPrintable(program));
    return ok;
}

bool ffmpeg(const QStringList& arguments, double* seconds = nullptr)
{
    // The shared options go before the caller's, since ffmpeg reads them by position; -y lets it
    // replace an existing output instead of asking, which would stall a run nobody answers.
    return run(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                                                     QStringLiteral("error"), QStringLiteral("-y")} + arguments,
               seconds);
}

// A song with the texture of music (tones that move, and noise), as MP3.
bool makeSong(const QString& path)
{
    // The expression gives one channel, which -ac 2 turns into stereo. The first tone swells and
    // fades once a second, because abs() folds the 0.5 Hz sine.
    return ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                   QStringLiteral("aevalsrc=0.3*sin(2*PI*220*t)*abs(sin(2*PI*0.5*t))+0.2*sin(2*PI*330*t+sin(t))+0.1*random(0)"
                                  ":s=44100:d=%1").arg(kSongSeconds),
                   QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-c:a"), QStringLiteral("libmp3lame"),
                   QStringLiteral("-b:a"), QStringLiteral("192k"), path});
}

// A silent 1080p H.264 movie at 25 frames a second, as the render writes them.
bool makeMovie(const QString& path, int seconds)
{
    return ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                   QStringLiteral("testsrc2=size=1920x1080:rate=25:duration=%1").arg(seconds), QStringLiteral("-c:v"),
                   QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                   QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-movflags"),
                   QStringLiteral("+faststart"), path});
}

// Our waveform reader, from the start of the export to the delivered values.
class Waiter : public MorvikDrawAudioProtocol {
public:
    // Only failure ends the wait here. After a success the values are still to come, and
    // resultFloatsArray() ends the wait with their count.
    void finishedExtractingAudio(bool success) override
    {
        if (!success)
            done(-1);
    }
    void resultFloatsArray(const QList<float>& values) override { done(int(values.size())); }
    // Blocks the calling thread without running its event loop, so the result has to be delivered
    // from another thread or before this call. The predicate covers a result that came early as
    // well as spurious wake-ups.
    int wait()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_values.has_value(); });
        return *m_values;
    }

private:
    void done(int values)
    {
        std::lock_guard lock(m_mutex);
        // Stored under the lock that wait() checks with, so the notification can't slip in between
        // its check and its sleep.
        m_values = values;
        m_changed.notify_all();
    }
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Empty until a result arrives, which keeps "nothing yet" apart from a delivered count of 0.
    std::optional<int> m_values;
};

// Gives the seconds for one reading, or nothing when the reader reports failure (-1) or delivers
// no values (0). The local pointer keeps the waiter alive until the result is in.
std::optional<double> readWaveform(const QString& song)
{
    auto waiter = std::make_shared<Waiter>();
    QElapsedTimer clock;
    clock.start();
    std::shared_ptr<MorvikDrawAudio> reader = MorvikDrawAudio::create();
    reader->setDelegate(waiter);
    reader->drawAudio(QUrl::fromLocalFile(song));
    if (waiter->wait() <= 0)
        return std::nullopt;
    return double(clock.nsecsElapsed()) / 1e9;
}

// In a child: one mix as the render's soundtrack pass makes it, reported on standard
// output as "result seconds peakKb".
int mixInChild(const QString& movie, const QString& song, const QString& output)
{
    // Started before the movie's duration is read, so the figure covers opening the files as well
    // as the export, as the time of a whole ffmpeg run does.
    QElapsedTimer clock;
    clock.start();
    const std::optional<platform::MediaTime> duration = platform::movieDuration(movie);
    platform::MovieComposition composition;
    // The offset is given in thousandths of a second, 30000 / 1000 for 30 s, and the audio is
    // asked for with the movie's own duration.
    if (!duration || !composition.insertVideoTrack(movie) ||
        !composition.insertAudioTrack(song, platform::MediaTime{qint64(kOffset * 1000), 1000}, *duration))
        return 1;
    platform::CompositionExportSession session(composition);
    session.setOutputURL(output);
    session.setOutputFileType(platform::CompositionExportSession::fileTypeForPath(output));
    session.setShouldOptimizeForNetworkUse(true);
    // For a 60 s movie this is (60 - 2) * 1000 = 58000 ms; the volume then falls from full to
    // silent between 0 and 58 s, the same span as the afade filter in main().
    const auto rampMs = qint64((duration->seconds() - kSilentTail) * 1000);
    session.setAudioMix(platform::AudioMixRamp{1.0f, 0.0f, platform::MediaTime{0, 1000}, platform::MediaTime{rampMs, 1000}});
    session.exportSynchronously();
    // The export call returns nothing, so the status is the only sign of failure; the nonzero exit
    // code passes it on to mix().
    if (session.status() != platform::ExportSession::Status::Completed)
        return 1;
    // mix() splits this line at single spaces and expects exactly three fields, so the two must
    // change together. The peak is read after the export so that it includes it.
    std::printf("result %.4f %lld\n", double(clock.nsecsElapsed()) / 1e9, bench_support::peakResidentKb());
    return 0;
}

struct MixResult {
    double seconds;
    qint64 peakKb;
};

// Starts this same program again with --mix. The child inherits the environment, and with it the
// home folder that main() has redirected.
std::optional<MixResult> mix(const QString& movie, const QString& song, const QString& output)
{
    QProcess child;
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--mix"), movie, song, output});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return std::nullopt;
    // Trimming removes the newline, which would otherwise stay on the last field and spoil its
    // conversion to a number.
    const QStringList fields = QString::fromLatin1(child.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    if (fields.size() != 3 || fields[0] != QLatin1String("result"))
        return std::nullopt;
    return MixResult{fields[1].toDouble(), fields[2].toLongLong()};
}

}  // namespace

int main(int argc, char** argv)
{
    // Taken from argv because no application object exists yet: pointHomeAt() has to run before
    // one is made.
    const QStringList arguments = [&] {
        QStringList list;
        for (int i = 1; i < argc; ++i)
            list.append(QString::fromLocal8Bit(argv[i]));
        return list;
    }();
    // Handled before the scratch folder is made, so a child works only on the paths it was given
    // and leaves the parent's folder alone.
    if (arguments.value(0) == QLatin1String("--mix")) {
        QCoreApplication app(argc, argv);
        return mixInChild(arguments.value(1), arguments.value(2), arguments.value(3));
    }
    const qsizetype dirAt = arguments.indexOf(QStringLiteral("--dir"));
    // Removed with everything in it when main() returns, on the early error returns too.
    QTemporaryDir scratch(dirAt >= 0 ? QDir(arguments.value(dirAt + 1)).filePath(QStringLiteral("soundtrack-XXXXXX"))
                                     : QDir::temp().filePath(QStringLiteral("soundtrack-XXXXXX")));
    const QDir home(scratch.path());
    bench_support::pointHomeAt(scratch.path());
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Morvik"));

    const QString song = home.filePath(QStringLiteral("song.mp3"));
    const QString movie60 = home.filePath(QStringLiteral("movie60.mp4"));
    const QString movie600 = home.filePath(QStringLiteral("movie600.mp4"));
    std::printf("making the song and the movies ...\n");
    std::fflush(stdout);
    if (!makeSong(song) || !makeMovie(movie60, 60) || !makeMovie(movie600, 600))
        return 1;

    double peerSeconds = 0;
    // The samples go to standard output, which run() sends to the null device, so the decoding is
    // timed without the cost of writing a file.
    if (!ffmpeg({QStringLiteral("-i"), song, QStringLiteral("-f"), QStringLiteral("f32le"), QStringLiteral("-ar"),
                 QStringLiteral("44100"), QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-")},
                &peerSeconds))
        return 1;
    const std::optional<double> ours = readWaveform(song);
    if (!ours)
        return 1;
    std::printf("waveform seconds: %.3f (ffmpeg %.3f)\n", *ours, peerSeconds);
    // Below 1 means our reader took less time than ffmpeg.
    std::printf("waveform ratio: %.3f\n", *ours / peerSeconds);
    std::fflush(stdout);

    const QString fade = QStringLiteral("afade=t=out:st=0:d=%1").arg(60 - kSilentTail);
    double peerMix = 0;
    // The song is input 0 and the movie input 1, hence the maps 1:v and 0:a. Placed before the
    // first -i, -ss seeks in the song only. With 270 s of song left, -shortest ends the output
    // with the 60 s movie.
    if (!ffmpeg({QStringLiteral("-ss"), QString::number(kOffset), QStringLiteral("-i"), song, QStringLiteral("-i"),
                 movie60, QStringLiteral("-map"), QStringLiteral("1:v"), QStringLiteral("-map"), QStringLiteral("0:a"),
                 QStringLiteral("-c:v"), QStringLiteral("copy"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                 QStringLiteral("-af"), fade, QStringLiteral("-shortest"), QStringLiteral("-movflags"),
                 QStringLiteral("+faststart"), home.filePath(QStringLiteral("peer.mp4"))},
                &peerMix))
        return 1;
    // Only the 60 s mix is compared with ffmpeg for speed; the 600 s one is there for its peak
    // memory.
    const std::optional<MixResult> short60 = mix(movie60, song, home.filePath(QStringLiteral("mixed60.mp4")));
    const std::optional<MixResult> long600 = mix(movie600, song, home.filePath(QStringLiteral("mixed600.mp4")));
    if (!short60 || !long600)
        return 1;
    std::printf("mix seconds: %.3f (ffmpeg %.3f)\n", short60->seconds, peerMix);
    std::printf("mix ratio: %.3f\n", short60->seconds / peerMix);
    std::printf("mix peak memory 60 s: %lld kB\n", short60->peakKb);
    std::printf("mix peak memory 600 s: %lld kB\n", long600->peakKb);
    // Near 1 when memory doesn't grow with the movie's length; a mix that held the whole movie
    // would push it towards 10.
    std::printf("mix memory ratio: %.3f\n", double(long600->peakKb) / double(short60->peakKb));
    return 0;
}
