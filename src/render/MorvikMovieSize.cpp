/*
 * Chooses the movie's size from the frame's and tells whether the frames need fitting into it.
 */
#include "render/MorvikMovieSize.h"

namespace {

// w × (rows / h) in single precision, truncated: the table's own arithmetic.
int widthForRows(int width, int height, int rows)
{
    return static_cast<int>(static_cast<float>(width) * (static_cast<float>(rows) / static_cast<float>(height)));
}

}  // namespace

MorvikMovieSize MorvikMovieSize::forFrame(int width, int height)
{
    if (width < height) {
        // Either bound leads to the same scaling by height. In the landscape branch, 2592 x 1936
        // gives 2592 × (1080 / 1936) = 1445.95, so 1445 x 1080.
        if (height > 1280 || width > 720)
            return {QSize(widthForRows(width, height, 1280), 1280), true};
    } else if (width > 1920 || height > 1080) {
        return {QSize(widthForRows(width, height, 1080), 1080), true};
    }
    return {QSize(width, height), false};
}
