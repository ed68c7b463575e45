/*
 * Keeps a single copy of the hooks; a later install replaces both pointers, and each call checks
 * its own for null.
 */
#include "project/MorvikSoundtrackHooks.h"

namespace MorvikSoundtrackHooks {
namespace {

Hooks installed;

}  // namespace

void install(const Hooks& hooks)
{
    installed = hooks;
}

void reset()
{
    if (installed.reset)
        installed.reset();
}

void pauseAudioPlayer()
{
    if (installed.pauseAudioPlayer)
        installed.pauseAudioPlayer();
}

}  // namespace MorvikSoundtrackHooks
