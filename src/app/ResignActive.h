#pragma once

#include <QList>

namespace platform {
class ViewController;
}

// What must stop when the app stops being active, walking the screens bottom to top:
// a running, unpaused capture is paused (the user resumes it from the capture menu),
// and a render writing frames is cancelled and reported as failed.
void pauseWorkBeforeResigningActive(const QList<platform::ViewController*>& screens);
