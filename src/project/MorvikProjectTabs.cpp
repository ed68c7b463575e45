#include "project/MorvikProjectTabs.h"

#include "project/MorvikEffectsViewController.h"
#include "project/MorvikInfoViewController.h"
#include "project/MorvikTrimViewController.h"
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
        return MorvikInfoViewController::makeTab(screen);
    case MorvikProjectViewController::TrimTab:
        return MorvikTrimViewController::makeTab(screen);
    case MorvikProjectViewController::SoundtrackTab:
        return new platform::ViewController;
    default:
        return nullptr;
    }
}

}  // namespace MorvikProjectTabs
