#include "project/MorvikProjectTabs.h"

#include "project/MorvikEffectsViewController.h"
#include "project/MorvikProjectViewController.h"
#include "render/MorvikRenderViewController.h"

namespace MorvikProjectTabs {

platform::ViewController* create(int tag, MorvikProjectViewController* screen)
{
    switch (tag) {
    case MorvikProjectViewController::EffectsTab: {
        auto* effects = new MorvikEffectsViewController;
        effects->setProjectController(screen);
        return effects;
    }
    case MorvikProjectViewController::RenderTab: {
        auto* render = new MorvikRenderViewController;
        render->setProjectController(screen);
        return render;
    }
    case MorvikProjectViewController::InfoTab:
    case MorvikProjectViewController::TrimTab:
    case MorvikProjectViewController::SoundtrackTab:
        return new platform::ViewController;
    default:
        return nullptr;
    }
}

}  // namespace MorvikProjectTabs
