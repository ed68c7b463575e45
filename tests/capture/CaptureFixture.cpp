/*
 * Runs a real capture thread under a manual clock, so that a test decides when each interval
 * passes. The constructor puts known values into the shared user defaults; startCapture then makes
 * the thread and waits for its first sleep or its end, and step moves time on and waits for the
 * still this sets off. The query methods read the outcome from the project's folder and records.
 * The destructor ends the thread before it removes the settings and files.
 */
#include "CaptureFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <algorithm>

#include "app/AppFolders.h"
#include "app/store/FrameRecord.h"
#include "app/store/ProjectRecord.h"
#include "platform/defaults/UserDefaults.h"

namespace capture_testing {

using namespace platform::camera;

CaptureFixture::CaptureFixture() : session(runningSyntheticSession(SessionPreset::Preset640x480))
{
    setSetting(QStringLiteral("captureinterval"), 1);
    setSetting(QStringLiteral("capturetimescale"), QStringLiteral("seconds"));
    setSetting(QStringLiteral("capturedelay"), 0);
    setSetting(QStringLiteral("capturelimitmode"), QStringLiteral("user"));
    setSetting(QStringLiteral("capturelimitvalue"), 0);
    setSetting(QStringLiteral("captureresolution"), QStringLiteral("480p"));
}

CaptureFixture::~CaptureFixture()
{
    if (thread) {
        thread->stopCaptureHandler();
        // Whatever it waits for (delay, interval or a paused second), this ends the wait.
        const double longest = 1.0 + std::max(double(MorvikCaptureThread::captureInterval()) / 1e6,
                                              platform::UserDefaults::standard()
                                                  .integerForKey(QStringLiteral("capturedelay")) / 1000.0);
        // In seconds, while the interval comes in microseconds and the delay in milliseconds: an
        // interval of 10 seconds without delay gives 1.0 + max(10.0, 0.0) = 11.0.
        clock.advance(longest);
        EXPECT_TRUE(waitUntil([this] { return thread->isFinished(); })) << "the capture thread did not end";
    }
    // Keys are removed, not set back to an earlier value, so a key listed twice needs no special
    // care.
    for (const QString& key : std::as_const(m_changedSettings))
        platform::UserDefaults::standard().removeObjectForKey(key);
    QDir(AppFolders::applicationLibraryDirectory().toLocalFile() + QStringLiteral("Projects")).removeRecursively();
}

void CaptureFixture::setSetting(const QString& key, const QVariant& value)
{
    platform::UserDefaults::standard().setObject(value, key);
    m_changedSettings.append(key);
}

std::shared_ptr<MorvikCaptureThread> CaptureFixture::startCapture(int orientation)
{
    thread = MorvikCaptureThread::create();
    thread->setDelegate(&menu);
    thread->setCaptureMenu(&menu);
    thread->setCaptureSession(session);
    thread->setCaptureOrientation(orientation);
    thread->setCapturePaused(false);
    thread->start();
    // A capture that fails at once may end without ever sleeping, so a wait for a sleeper alone
    // would not do.
    EXPECT_TRUE(waitUntil([this] { return clock.sleepingThreads() >= 1 || thread->isFinished(); }))
        << "the capture thread neither waited nor ended";
    settle();
    return thread;
}

void CaptureFixture::settle()
{
    EXPECT_TRUE(waitUntil([this] { return !thread->isStillInProgress(); })) << "a still never completed";
    // Deliver what the thread posted before it went to sleep; under load the wait above
    // may find it asleep at once, without turning the event loop.
    QCoreApplication::processEvents();
}

void CaptureFixture::step(double seconds)
{
    clock.advance(seconds);
    settle();
}

void CaptureFixture::steps(int count, double seconds)
{
    // Settling after each advance lets the still of one interval complete before the next interval
    // passes.
    for (int i = 0; i < count; ++i)
        step(seconds);
}

QString CaptureFixture::projectFolder() const
{
    ProjectRecord* project = thread ? thread->currentProject() : nullptr;
    return project ? AppFolders::fileURLInLibrary(project->directory()).toLocalFile() : QString();
}

QStringList CaptureFixture::imageFiles() const
{
    QStringList files = QDir(projectFolder()).entryList({QStringLiteral("Image*.jpg")}, QDir::Files);
    // Sorted by number, as plain name order puts Image10.jpg before Image2.jpg: cutting the 5
    // characters of "Image" and the 4 of ".jpg" leaves 10 and 2.
    std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
        return a.mid(5).chopped(4).toInt() < b.mid(5).chopped(4).toInt();
    });
    return files;
}

QStringList CaptureFixture::frameNames() const
{
    QStringList names;
    if (ProjectRecord* project = thread ? thread->currentProject() : nullptr)
        for (const FrameRecord* frame : project->frames())
            names.append(frame->filename());
    return names;
}

}  // namespace capture_testing
