#pragma once

// The render effect in force (`MorvikRenderEffect`, 1 "No effect" to 6): one number for
// the whole run, never stored, 1 at launch. The effects tab sets it, the preview and
// the render read it for every frame. Any thread.
namespace MorvikEffectChoice {

int getRenderEffect();
void setRenderEffect(int effect);

}  // namespace MorvikEffectChoice
