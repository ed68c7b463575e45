#pragma once

#include <QPointer>

namespace platform::net {
class HttpClient;
class Reachability;
}  // namespace platform::net

// The HTTP client of the gallery server for the sign-up and the clip upload: one for
// the run, made again when the gallery server's address changes. Operations queued on
// it call back even after the screen that queued them has gone. Main thread.
namespace MorvikUploadClient {

platform::net::HttpClient& shared();

// Where the client learns whether the server can be reached (tests, tools); the
// system's by default. Takes effect for the next client made.
void setReachability(platform::net::Reachability* reachability);

}  // namespace MorvikUploadClient
