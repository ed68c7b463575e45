#pragma once

namespace platform {
class ViewController;
}

namespace TabScenes {

// Until the info or trim tab has filled in what its threads bring (the folder size,
// the thumbnail strip); any other screen returns at once.
void waitForTabWorkers(platform::ViewController* tab);

}  // namespace TabScenes
