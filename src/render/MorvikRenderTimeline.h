#pragma once

#include "platform/media/MediaTime.h"

#include <QString>

// The times and looks of a render's frames, at F frames per second with N frames in
// the render range. The first frame of the range and its last one (before the ending)
// each stay on screen for two frame times.
namespace MorvikRenderTimeline {

// Position p of the range: 0 at p = 0, else (p + 1) / F.
platform::MediaTime frameTime(int position, int frameRate);

// Ending frame k (1 upwards) after N frames: (N + 2 + (k − 1)) / F.
platform::MediaTime endingFrameTime(int rangeFrames, int endingFrame, int frameRate);

// The ending is complete once k reaches 3 × F: it has 3 × F − 1 frames.
bool isEndingComplete(int endingFrame, int frameRate);

// The ending fades in over black: each new frame's opacity adds 2/F (in single
// precision) until it reaches 1; from then on the last frame is shown again.
class EndingFade {
public:
    explicit EndingFade(int frameRate);
    // True while the next ending frame needs a new, more opaque picture.
    bool isFading() const { return m_alpha < 1.0f; }
    // Moves on to the next opacity and returns it.
    float nextAlpha();

private:
    float m_step;
    float m_alpha = 0.0f;
};

// The dots after "Processing ending" for a counter value 0 to 19: none for 0 to 4,
// "." for 5 to 9, ".." for 10 to 14, "..." for 15 to 19.
QString endingDots(int counter);
// The counter after `counter`: 19 goes back to 0.
int nextEndingDotsCounter(int counter);

}  // namespace MorvikRenderTimeline
