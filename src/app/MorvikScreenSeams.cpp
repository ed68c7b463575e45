#include "app/MorvikScreenSeams.h"

#include "gallery/MorvikGalleryScreens.h"
#include "gallery/MorvikPublishChoice.h"
#include "online/MorvikGalleryOnlineController.h"
#include "project/MorvikProjectViewController.h"
#include "render/MorvikRenderThread.h"

void MorvikScreenSeams::install()
{
    MorvikRenderThread::setPublishChoice(&MorvikPublishChoice::showForRenderResult);
    MorvikGalleryScreens::setProjectScreenFactory([](ProjectRecord* project) -> platform::ViewController* {
        auto* screen = new MorvikProjectViewController();
        screen->setProjectData(project);
        return screen;
    });
    MorvikGalleryScreens::setOnlineListFactory([] { return new MorvikGalleryOnlineController(); });
}
