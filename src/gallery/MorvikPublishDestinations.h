#pragma once

#include <functional>

#include "platform/ui/ViewController.h"

class RenderedRecord;

// The publish screens a clip can be sent to, registered at start-up by the parts of
// the app that build them (gallery log-in and upload, YouTube, Vimeo, Facebook). A
// destination that is not registered yet is reported by the publish choice as not
// available. Main thread.
namespace MorvikPublishDestinations {

enum class Screen { GalleryLogin, GalleryUpload, Facebook, YouTube, Vimeo };

// A new screen for the clip (`setRenderedData`, and for the gallery upload
// `setLoggedId` with `loggedId`), not yet pushed.
using Factory = std::function<platform::ViewController*(RenderedRecord* clip, int loggedId)>;
void setFactory(Screen screen, Factory factory);
// Null when none is registered.
platform::ViewController* make(Screen screen, RenderedRecord* clip, int loggedId = 0);

// The gallery user id of this run's log-in (`getLoggedId`); 0 until someone logs in or
// when no log-in screen is registered.
void setLoggedIdSource(std::function<int()> source);
int getLoggedId();

}  // namespace MorvikPublishDestinations
