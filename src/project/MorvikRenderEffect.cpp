// The effects tab's class-level effect number, in a library of its own so that the
// render thread reads it without linking the tab's screens.
#include "project/MorvikEffectsViewController.h"

#include <atomic>

namespace {

std::atomic<int> renderEffect{1};

}  // namespace

int MorvikEffectsViewController::getRenderEffect()
{
    return renderEffect.load();
}

void MorvikEffectsViewController::setRenderEffect(int effect)
{
    renderEffect.store(effect);
}
