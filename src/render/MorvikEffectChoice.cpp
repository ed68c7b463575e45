/*
 * One atomic number holds the setting, so threads read and write it without a lock.
 */
#include "render/MorvikEffectChoice.h"

#include <atomic>

namespace MorvikEffectChoice {
namespace {

std::atomic<int> renderEffect{1};

}  // namespace

int getRenderEffect()
{
    return renderEffect.load();
}

void setRenderEffect(int effect)
{
    renderEffect.store(effect);
}

}  // namespace MorvikEffectChoice
