/*
 * Reads a song on a thread of its own and reduces it to one sample per block. drawAudio turns away
 * a URL without a file and otherwise starts the thread, where readSong opens the file, reports the
 * outcome, reads blocks until m_reachedEOF is set and delivers m_values through closeFile. The
 * public reading methods work on the same unguarded state, so an object can serve one reading at a
 * time.
 */
#include "project/MorvikDrawAudio.h"

#include "app/AppFolders.h"
#include "platform/core/Log.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/media/AudioFileReader.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <new>

std::shared_ptr<MorvikDrawAudio> MorvikDrawAudio::create()
{
    // The constructor is private, which std::make_shared could not reach. Ownership by a
    // shared_ptr is required, as drawAudio calls shared_from_this.
    return std::shared_ptr<MorvikDrawAudio>(new MorvikDrawAudio);
}

MorvikDrawAudio::MorvikDrawAudio() = default;

MorvikDrawAudio::~MorvikDrawAudio() = default;

QString MorvikDrawAudio::exportFilePath()
{
    return QDir(AppFolders::applicationLibraryDirectory().toLocalFile()).filePath(QStringLiteral("exported.m4a"));
}

void MorvikDrawAudio::drawAudio(const QUrl& assetURL)
{
    const QString leftOver = exportFilePath();
    if (QFile::exists(leftOver))
        QFile::remove(leftOver);
    if (!assetURL.isLocalFile()) {
        platform::log(QStringLiteral("AVAssetExportSessionStatusFailed: the song has no file"));
        // This report is made on the caller's thread, before drawAudio returns.
        if (m_delegate)
            m_delegate->finishedExtractingAudio(false);
        m_delegate.reset();
        return;
    }
    platform::dispatch::detachThread([self = shared_from_this(), path = assetURL.toLocalFile()] {
        self->readSong(path);
        // The delegate is released after the last report, so another reading needs setDelegate
        // again.
        self->m_delegate.reset();
    });
}

// The song is read as it is: the outcome of opening it takes the place of the phone's
// export to a readable file, with the same log lines and reports.
void MorvikDrawAudio::readSong(const QString& path)
{
    m_sampleRateRatio = 1.0;
    m_channelCount = 0;
    m_file.reset();
    m_reachedEOF = false;
    auto file = std::make_unique<platform::AudioFileReader>();
    if (file->open(path) != 0) {
        platform::log(QStringLiteral("AVAssetExportSessionStatusFailed: %1").arg(file->errorText()));
        if (m_delegate)
            m_delegate->finishedExtractingAudio(false);
        return;
    }
    platform::log(QStringLiteral("AVAssetExportSessionStatusCompleted"));
    if (m_delegate)
        m_delegate->finishedExtractingAudio(true);
    if (useFile(std::move(file), sampleRate, channels) != 0)
        return;
    m_values.clear();
    // A failed read ends the loop too, and closeFile still delivers the values gathered so far.
    while (!m_reachedEOF) {
        if (readFloatsConsecutive(blockFrames, nullptr) < 0)
            break;
    }
    closeFile();
}

long MorvikDrawAudio::openFileForRead(const QUrl& url, double sr, int channelCount)
{
    m_reachedEOF = false;
    auto file = std::make_unique<platform::AudioFileReader>();
    const long status = file->open(url.toLocalFile());
    if (status != 0) {
        platform::log(QStringLiteral("!!! Error in ExtAudioFileOpenURL, %1").arg(status));
        return status;
    }
    return useFile(std::move(file), sr, channelCount);
}

// The rest of opening: the file's own rate, then the client format.
long MorvikDrawAudio::useFile(std::unique_ptr<platform::AudioFileReader> file, double sr, int channelCount)
{
    if (file->fileSampleRate() <= 0) {
        platform::log(QStringLiteral("!!! Error in ExtAudioFileGetProperty, %1").arg(-1));
        return -1;
    }
    // Client rate over file rate: 2.0 for a file at 22050 Hz read at 44100, about 0.92 for one at
    // 48000.
    m_sampleRateRatio = sr / file->fileSampleRate();
    const long status = file->setClientFormat(int(std::lround(sr)), channelCount);
    if (status != 0) {
        platform::log(QStringLiteral("!!! Error in ExtAudioFileSetProperty, %1").arg(status));
        return status;
    }
    m_channelCount = channelCount;
    m_file = std::move(file);
    return 0;
}

long MorvikDrawAudio::readFloatsConsecutive(qint64 numFrames, std::vector<std::vector<float>>* buffers)
{
    if (!m_file)
        return -1;
    // The ratio is rounded up and is at least 1, so the buffer never holds less than numFrames
    // whole frames: 4096 stereo frames take 8192 floats, or 16384 at a ratio of 2.
    const size_t room = size_t(numFrames) * size_t(m_channelCount) * size_t(std::max(1.0, std::ceil(m_sampleRateRatio)));
    std::vector<float> data;
    try {
        data.resize(room);
    } catch (const std::bad_alloc&) {
        platform::log(QStringLiteral("data is nil"));
        return -1;
    }
    const qint64 read = m_file->read(data.data(), numFrames);
    if (read < 0) {
        platform::log(QStringLiteral("Cannot read file - exiting"));
        return long(read);
    }
    if (buffers) {
        for (int c = 0; c < m_channelCount && c < int(buffers->size()); ++c) {
            std::vector<float>& channel = (*buffers)[size_t(c)];
            channel.assign(size_t(numFrames), 0.0f);
            // Samples are interleaved: in stereo, frame 1 of channel 1 is data[3].
            for (qint64 i = 0; i < read; ++i)
                channel[size_t(i)] = data[size_t(i) * size_t(m_channelCount) + size_t(c)];
        }
    } else if (read > 0) {
        // Only the first channel of the block's first frame is kept. A song of 10000 frames is
        // read as 4096, 4096 and 1808 and gives three values; one of 8192 gives two, as the third
        // read is empty.
        m_values.append(data[0]);
    }
    // A short block counts as the end of the file, as does an empty one.
    if (read < numFrames)
        m_reachedEOF = true;
    return long(read);
}

long MorvikDrawAudio::closeFile()
{
    m_file.reset();
    if (m_delegate)
        m_delegate->resultFloatsArray(m_values);
    platform::log(QStringLiteral("Audio spectrum buffer created"));
    return 0;
}
