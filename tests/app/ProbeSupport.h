#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "app/MorvikAppDelegate.h"
#include "platform/ui/Application.h"

class MorvikWidgetAlert;
namespace platform {
class Window;
}

// What the probes share: the app started as its entry point starts it, one line of
// output at a time, and a user who reads every alert over the window and presses its
// first button.
namespace probe {

void print(const QString& line);

struct LaunchedApp {
    std::unique_ptr<MorvikAppDelegate> delegate;
    std::unique_ptr<platform::Application> application;
};
// Makes the delegate (synthetic cameras chosen) and launches. None when launched;
// else the status the probe ends with, after "not started" when another instance
// holds the data folder.
std::optional<int> launchApp(LaunchedApp* app);

// Runs the event loop with `watch` called every 20 ms until it ends the loop, or for
// a minute at most ("timed out", status 5).
int runWatching(const std::function<void()>& watch);

class AlertAnswerer {
public:
    explicit AlertAnswerer(platform::Window* window) : m_window(window) {}
    // Prints each alert shown since the last call ("alert", its title, its message with
    // line breaks as \n, tab-separated) and presses its button once it has popped in.
    void poll();
    // Alerts still over the window.
    int shown() const;

private:
    platform::Window* m_window;
};

}  // namespace probe
