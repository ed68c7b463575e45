#pragma once

#include <functional>

#include "platform/dispatch/Clock.h"
#include "support/GalleryTestServer.h"
#include "support/WaitUntil.h"

namespace testing_support {

// Moves `clock` on by `seconds` in steps of `step` while `server` drips an answer,
// each step only once more of it has gone out, so that no step is a time of silence;
// stops early once `ended`. False when the server stopped dripping.
inline bool advanceWhileDripping(platform::ManualClock& clock, const GalleryTestServer& server, double seconds,
                                 const std::function<bool()>& ended, double step = 5.0)
{
    for (double passed = 0; passed < seconds && !ended(); passed += step) {
        const qint64 before = server.streamedBytes();
        // A few bytes more, so that the client has had its share of them too.
        if (!waitUntil([&] { return server.streamedBytes() > before + 4; }))
            return false;
        clock.advance(step);
    }
    return true;
}

}  // namespace testing_support
