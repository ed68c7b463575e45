#pragma once

#include <QtGlobal>
#include <functional>

namespace platform::image {

// Runs task(0) .. task(count - 1) on the image layer's worker threads and the calling
// thread, and returns when all have run. The caller takes tasks too, so a busy pool
// slows the work down but never stalls it.
void parallelFor(int count, const std::function<void(int index)>& task);

// Splits rows [0, rows) into bands of consecutive rows, about one per core, and runs
// band(first, end) for each in parallel. Images below a few hundred thousand pixels
// are done in one band on the calling thread, where threads would cost more than they
// save.
void forEachRowBand(int rows, int pixelsPerRow, const std::function<void(int first, int end)>& band);

// The number of bands worth splitting work of `pixels` pixels into.
int bandCountFor(qint64 pixels);

}  // namespace platform::image
