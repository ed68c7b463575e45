/*
 * Works out frame times, the ending's fade and its progress dots by plain arithmetic on frame
 * counts.
 */
#include "render/MorvikRenderTimeline.h"

namespace MorvikRenderTimeline {

platform::MediaTime frameTime(int position, int frameRate)
{
    if (position == 0)
        return platform::mediaTimeMake(0, frameRate);
    // At 30 per second position 1 gives 2/30; 1/30 is skipped, so the first frame lasts twice as
    // long.
    return platform::mediaTimeAdd(platform::mediaTimeMake(position, frameRate), platform::mediaTimeMake(1, frameRate));
}

platform::MediaTime endingFrameTime(int rangeFrames, int endingFrame, int frameRate)
{
    // With 90 range frames at 30 per second the first ending frame gets 92/30, two after the last
    // range frame's 90/30.
    return platform::mediaTimeAdd(platform::mediaTimeMake(rangeFrames + 1 + (endingFrame - 1), frameRate),
                                  platform::mediaTimeMake(1, frameRate));
}

bool isEndingComplete(int endingFrame, int frameRate)
{
    return endingFrame >= 3 * frameRate;
}

// At 30 per second the step is 1/15, a fade of about half a second.
EndingFade::EndingFade(int frameRate) : m_step(1.0f / (static_cast<float>(frameRate) * 0.5f)) {}

float EndingFade::nextAlpha()
{
    m_alpha += m_step;
    return m_alpha;
}

QString endingDots(int counter)
{
    // A counter of 12 gives 12 / 5 = 2 dots.
    return QString(qBound(0, counter / 5, 3), QLatin1Char('.'));
}

int nextEndingDotsCounter(int counter)
{
    return counter >= 19 ? 0 : counter + 1;
}

}  // namespace MorvikRenderTimeline
