#pragma once

#include <QSet>
#include <QString>

class MorvikWidgetAlert;
namespace platform {
class Window;
}

// What the probes share: one line of output at a time, and a user who reads every
// alert over the window and presses its first button.
namespace probe {

void print(const QString& line);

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
    QSet<MorvikWidgetAlert*> m_answered;
};

}  // namespace probe
