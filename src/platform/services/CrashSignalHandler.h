#pragma once

#include <QByteArray>
#include <cstddef>

namespace platform::crash {

inline constexpr std::size_t maxFolderLength = 3000;

// Handlers for the fatal signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) that
// write a report into `folder` and then let the signal end the process with its
// default action. Reports are named "crash-<seconds since epoch>-<pid>.txt" and
// hold the signal, the time, the app version and a backtrace, and end with
// "End of report". The first crashing thread writes the report; a second one waits
// for it before the process ends.
// One set per process: false when handlers are installed already or the folder
// name is longer than maxFolderLength bytes.
bool installHandlers(const QByteArray& folder, const QByteArray& appVersion);
// Puts back the handlers that were there before.
void uninstallHandlers();

}  // namespace platform::crash
