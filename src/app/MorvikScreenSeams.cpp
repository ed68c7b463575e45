/*
 * Registers, in one pass, the functions through which the render thread, the gallery and the
 * publish destinations reach screens they do not name themselves. Each factory is a lambda without
 * captures that makes a new screen, hands it its record and returns it, so nothing is shared
 * between calls. install() sets the render and gallery hooks first and then the four publish
 * destinations.
 */
#include "app/MorvikScreenSeams.h"

#include "gallery/MorvikGalleryScreens.h"
#include "gallery/MorvikPublishChoice.h"
#include "gallery/MorvikPublishDestinations.h"
#include "online/MorvikGalleryOnlineController.h"
#include "online/MorvikLoginViewController.h"
#include "online/MorvikUploadViewController.h"
#include "online/MorvikVimeoUploadViewController.h"
#include "online/MorvikYtUploadViewController.h"
#include "project/MorvikProjectViewController.h"
#include "render/MorvikRenderThread.h"

namespace {

// Works for a Screen that has a default constructor and setRenderedData(). The clip is set before
// the screen is returned, so the receiver never sees one without its setRenderedData() call.
template <class Screen>
Screen* screenForClip(RenderedRecord* clip)
{
    auto* screen = new Screen();
    screen->setRenderedData(clip);
    return screen;
}

void installPublishDestinations()
{
    using MorvikPublishDestinations::Screen;
    MorvikPublishDestinations::setLoggedIdSource(&MorvikLoginViewController::getLoggedId);
    MorvikPublishDestinations::setFactory(Screen::GalleryLogin, [](RenderedRecord* clip, int) {
        return screenForClip<MorvikLoginViewController>(clip);
    });
    // The one destination that uses the logged-in id; the other three factories ignore that
    // argument.
    MorvikPublishDestinations::setFactory(Screen::GalleryUpload, [](RenderedRecord* clip, int loggedId) {
        auto* upload = screenForClip<MorvikUploadViewController>(clip);
        upload->setLoggedId(loggedId);
        return upload;
    });
    MorvikPublishDestinations::setFactory(Screen::YouTube, [](RenderedRecord* clip, int) {
        return screenForClip<MorvikYtUploadViewController>(clip);
    });
    MorvikPublishDestinations::setFactory(Screen::Vimeo, [](RenderedRecord* clip, int) {
        return screenForClip<MorvikVimeoUploadViewController>(clip);
    });
}

}  // namespace

void MorvikScreenSeams::install()
{
    MorvikRenderThread::setPublishChoice(&MorvikPublishChoice::showForRenderResult);
    MorvikGalleryScreens::setProjectScreenFactory([](ProjectRecord* project) -> platform::ViewController* {
        auto* screen = new MorvikProjectViewController();
        screen->setProjectData(project);
        return screen;
    });
    MorvikGalleryScreens::setOnlineListFactory([] { return new MorvikGalleryOnlineController(); });
    installPublishDestinations();
}
