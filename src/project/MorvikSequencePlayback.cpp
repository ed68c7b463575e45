/*
 * Plays a project's frames on a thread of its own and hands single frames to the preview.
 * animateSequenceThread advances the index, gets the decoded image through the read-ahead, posts
 * it to the main thread and sleeps until it has been drawn. The shared MorvikSequenceState ties
 * the two threads together: the screen changes its flags and indexes, and the playback thread
 * looks at them after each sleep.
 */
#include "project/MorvikSequencePlayback.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Dispatch.h"
#include "project/MorvikEffectsViewController.h"
#include "project/MorvikProjectViewController.h"
#include "util/MorvikImageUtils.h"

QUrl MorvikSequenceState::currentFrameLocation() const
{
    QMutexLocker lock(&m_locationLock);
    return m_currentFrameLocation;
}

// The playback thread and the main thread both come here, and a QUrl must not be written while
// another thread copies it.
void MorvikSequenceState::setCurrentFrameLocation(const QUrl& location)
{
    QMutexLocker lock(&m_locationLock);
    m_currentFrameLocation = location;
}

namespace {

QImage decodeThumbnail(const QUrl& location)
{
    return MorvikImageUtils::resizeCGImageToSize(location.toLocalFile(), MorvikSequencePlayback::previewPixels);
}

}  // namespace

// Gives the decoded frame, waiting in get() if its decode still runs. A location not read ahead,
// such as after a step moved the index, is decoded on the calling thread.
QImage MorvikPreviewReadAhead::take(const QUrl& location)
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const Entry& entry) { return entry.location == location; });
    if (found == m_entries.end())
        return decodeThumbnail(location);
    const std::shared_future<QImage> thumbnail = found->thumbnail;
    // Frames before it were skipped: the index moved on without them.
    m_entries.erase(m_entries.begin(), found + 1);
    return thumbnail.get();
}

// Must look ahead in the order animateSequenceThread moves, or the decodes are wasted. Looping
// over 4 untrimmed frames from index 2, it lists 3, then wraps to 1 and 2, as far as depth allows.
void MorvikPreviewReadAhead::fill(const MorvikSequenceState& state, int index)
{
    QList<QUrl> upcoming;
    for (int at = index; upcoming.size() < depth;) {
        int next = MorvikSequencePlayback::nextPlaybackIndex(state, at);
        if (next < 0 && state.isLooping) {
            // The end of the range: one empty wait, then the frame after its first.
            at = state.isTrimming ? state.trimStartFrame.load() : 0;
            next = MorvikSequencePlayback::nextPlaybackIndex(state, at);
        }
        if (next < 0 || upcoming.contains(state.frameLocations.value(next)))
            break;
        upcoming.append(state.frameLocations.value(next));
        at = next;
    }
    // A dropped decode still ends on its own thread; nobody waits for it.
    m_entries.removeIf([&](const Entry& entry) { return !upcoming.contains(entry.location); });
    for (const QUrl& location : std::as_const(upcoming)) {
        const bool held = std::any_of(m_entries.begin(), m_entries.end(),
                                      [&](const Entry& entry) { return entry.location == location; });
        if (held || location.isEmpty())
            continue;
        // The decoding thread shares ownership of the promise, so an entry can be dropped before
        // its decode ends; a future from a promise does not block when destroyed.
        auto decoded = std::make_shared<std::promise<QImage>>();
        m_entries.append({location, decoded->get_future().share()});
        platform::dispatch::detachThread([decoded, location] { decoded->set_value(decodeThumbnail(location)); });
    }
}

namespace MorvikSequencePlayback {

// Each way out must set frameDrawn again, on failure too, or the playback thread would sleep on
// without taking the next frame. The decode runs on the calling thread; only the showing is
// posted.
void updateImageFrameBuffer(const std::shared_ptr<MorvikSequenceState>& state, const QUrl& location,
                            MorvikPreviewReadAhead* readAhead)
{
    state->frameDrawn = false;
    state->setCurrentFrameLocation(location);
    platform::log(QStringLiteral("Render buffer update"));
    if (location.isEmpty()) {
        platform::log(QStringLiteral("Image not found"));
        state->frameDrawn = true;
        return;
    }
    const int effect = MorvikEffectsViewController::getRenderEffect();
    QImage thumbnail = readAhead ? readAhead->take(location) : decodeThumbnail(location);
    if (thumbnail.isNull()) {
        // Skipped rather than waited for: playback must not stall on one bad file.
        platform::log(QStringLiteral("Preview frame not decoded: %1").arg(location.toLocalFile()));
        state->frameDrawn = true;
        return;
    }
    platform::dispatch::mainAsync([state, thumbnail = std::move(thumbnail), effect]() mutable {
        if (MorvikProjectViewController* screen = state->screen.data())
            screen->showPreviewFrame(thumbnail, effect);
        state->frameDrawn = true;
    });
}

// The index after the given one, or -1 past the end of the range. With a trim of 10 to 20, index 3
// gives 10, 19 gives 20 and 20 gives -1, as trimEndFrame is itself played.
int nextPlaybackIndex(const MorvikSequenceState& state, int index)
{
    int next = index + 1;
    const bool trimming = state.isTrimming;
    if (trimming && next < state.trimStartFrame)
        next = state.trimStartFrame;
    const int bound = trimming ? state.trimEndFrame + 1 : int(state.frameLocations.size());
    return next < bound ? next : -1;
}

// Gives the index before the first frame to show, since the thread adds one before it shows
// anything. With 30 untrimmed frames, index 5 starts at 6, and the last index 29 gives -1, so
// playback starts at 0.
int playbackStartIndex(const MorvikSequenceState& state)
{
    const int index = state.currentSequenceIndex;
    if (nextPlaybackIndex(state, index) >= 0)
        return index;
    return (state.isTrimming ? state.trimStartFrame.load() : 0) - 1;
}

void animateSequenceThread(const std::shared_ptr<MorvikSequenceState>& state, quint64 number)
{
    const auto playing = [&] { return state->isSequencePlaying && state->playbackNumber == number; };
    platform::Clock& clock = platform::Clock::current();
    const double pace = paceMilliseconds(previewFrameRate) / 1000.0;
    MorvikPreviewReadAhead readAhead;
    // The screen set the playing flag before the start; setting it here again would
    // undo a pause that came first.
    state->frameDrawn = true;
    while (playing()) {
        const int index = nextPlaybackIndex(*state, state->currentSequenceIndex);
        if (index >= 0) {
            state->currentSequenceIndex = index;
            const QUrl location = state->frameLocations.value(index);
            state->setCurrentFrameLocation(location);
            updateImageFrameBuffer(state, location, &readAhead);
        } else {
            const int first = state->isTrimming ? state->trimStartFrame.load() : 0;
            state->currentSequenceIndex = first;
            if (!state->isLooping) {
                // The preview and its bar show the frame playback went back to.
                updateImageFrameBuffer(state, state->frameLocations.value(first), &readAhead);
                state->isSequencePlaying = false;
                platform::dispatch::mainAsync([state] {
                    if (MorvikProjectViewController* screen = state->screen.data())
                        screen->sequenceEnded();
                });
            }
        }
        // The wait runs from the hand-over; the next frames are read during it.
        const double handedAt = clock.now();
        if (playing())
            readAhead.fill(*state, state->currentSequenceIndex);
        // Time spent in fill counts towards the pace: at a pace of 0.1 seconds, a fill of 0.03
        // leaves 0.07, and one longer than the pace leaves 0.
        double wait = std::max(0.0, pace - (clock.now() - handedAt));
        // Sleeps at least once, then a full pace more for as long as the frame is not drawn, so
        // hand-overs do not pile up on the main thread.
        do {
            clock.sleepFor(wait);
            if (!playing())
                return;
            wait = pace;
        } while (!state->frameDrawn);
    }
}

}  // namespace MorvikSequencePlayback
