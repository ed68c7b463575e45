#pragma once

#include <memory>

class MorvikAppDelegate;

// What the entry point does once the application object exists and before the
// launch: claims the data folder for this process, opens the log there, has the store
// tell the user before a fatal store error ends the app and when it opens read-only or
// empty beside project folders (a data folder found read-only is told once the window
// is up), and makes the delegate.
namespace MorvikStartUp {

// Null when another process runs on the same data folder: that one has been asked to
// bring its window forward and this one must end without writing anything.
std::unique_ptr<MorvikAppDelegate> makeDelegate();

}  // namespace MorvikStartUp
