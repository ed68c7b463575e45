/*
 * Maps a tab tag to a newly built screen tied to the project screen.
 * MorvikProjectViewController::menuTappedHandler calls it and owns the result from then on, as its
 * parent. Three of the screens are made with new and then given their project screen, while the
 * info and trim screens come ready from their own makeTab.
 */
#include "project/MorvikProjectTabs.h"

#include "project/MorvikEffectsViewController.h"
#include "project/MorvikInfoViewController.h"
#include "project/MorvikMusicViewController.h"
#include "project/MorvikTrimViewController.h"
#include "project/MorvikProjectViewController.h"
#include "project/MorvikSoundtrackHooks.h"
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
    case MorvikProjectViewController::SoundtrackTab: {
        // Only a shown tab can choose a song, so its operations are installed with it.
        MorvikSoundtrackHooks::install({+[] {
                                            // The plus sign turns this captureless lambda into a
                                            // plain function pointer, so it holds no state and
                                            // works through static members of the music class.
                                            MorvikMusicViewController::stopAudioPlayer();
                                            MorvikMusicViewController::setStartAt(0);
                                            MorvikMusicViewController::nillSpectrumImage();
                                        },
                                        &MorvikMusicViewController::pauseAudioPlayer});
        auto* music = new MorvikMusicViewController;
        music->setProjectController(screen);
        return music;
    }
    case MorvikProjectViewController::InfoTab:
        return MorvikInfoViewController::makeTab(screen);
    case MorvikProjectViewController::TrimTab:
        return MorvikTrimViewController::makeTab(screen);
    default:
        // menuTappedHandler takes null as nothing to show and leaves the lower half empty.
        return nullptr;
    }
}

}  // namespace MorvikProjectTabs
