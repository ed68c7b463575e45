/*
 * Keeps the one installed soundtrack pointer in an atomic, so threads can swap and read it without
 * a mutex.
 */
#include "render/MorvikRenderSoundtrack.h"

#include <atomic>

namespace {

std::atomic<MorvikRenderSoundtrack*> installedSoundtrack{nullptr};

}  // namespace

void MorvikRenderSoundtrack::install(MorvikRenderSoundtrack* soundtrack)
{
    installedSoundtrack.store(soundtrack);
}

MorvikRenderSoundtrack* MorvikRenderSoundtrack::installed()
{
    return installedSoundtrack.load();
}
