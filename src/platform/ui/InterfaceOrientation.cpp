/*
 * Tells portrait from landscape by value or by the shape of a size; a square, say 800 x 800,
 * counts as landscape.
 */
#include "platform/ui/InterfaceOrientation.h"

namespace platform {

bool isPortrait(InterfaceOrientation orientation)
{
    return orientation == InterfaceOrientation::Portrait
        || orientation == InterfaceOrientation::PortraitUpsideDown;
}

InterfaceOrientation orientationForSize(const QSize& size)
{
    return size.height() > size.width() ? InterfaceOrientation::Portrait : InterfaceOrientation::LandscapeRight;
}

}  // namespace platform
