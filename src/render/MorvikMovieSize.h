#pragma once

#include <QSize>

// The movie size for a project's frames: only the height is bounded (1280 rows for a
// portrait frame wider than 720 or taller than 1280, 1080 rows for a landscape or
// square one wider than 1920 or taller than 1080); the width keeps the frame's aspect
// ratio, worked out in single precision and truncated.
struct MorvikMovieSize {
    QSize size;
    // The bound test triggered, so every frame is fitted into the size (even when it
    // equals the frame's).
    bool resized = false;

    static MorvikMovieSize forFrame(int width, int height);
};
