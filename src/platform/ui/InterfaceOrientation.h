#pragma once

#include <QSize>

namespace platform {

enum class InterfaceOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };

bool isPortrait(InterfaceOrientation orientation);

// Window shape: Portrait when taller than wide, else LandscapeRight (a desktop window
// has no "upside down" and no left/right, so the shape alone decides).
InterfaceOrientation orientationForSize(const QSize& size);

}  // namespace platform
