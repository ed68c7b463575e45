/*
 * Gives tests a screen whose callbacks can be read back as text in the order they came. The load,
 * appearance, memory and rotation overrides pass their text to one private method, which puts the
 * screen's name in front and appends the result to a list the test supplies. Several screens and a
 * test's own signal handlers can share one list, which shows how their calls interleave. The
 * screen keeps only the address of that list, so the list must outlive it.
 */
#pragma once

#include <QStringList>

#include "platform/ui/ViewController.h"

namespace ui_test {

// A screen that writes each callback it gets into a shared list, as "name.callback",
// with " animated" for animated appearance changes and the orientations of rotations.
class RecordingScreen : public platform::ViewController {
public:
    RecordingScreen(const QString& name, QStringList* calls, const QString& nibName = {})
        : platform::ViewController(nibName), m_name(name), m_calls(calls)
    {
        // Lets a test name a screen it knows only as a ViewController, as the "shown" entries do.
        setObjectName(name);
    }

    // Tests clear this to get a screen that refuses to turn to landscape.
    bool allowsLandscape = true;

    void viewDidLoad() override { record(QStringLiteral("viewDidLoad")); }
    void viewWillAppear(bool animated) override { record(QStringLiteral("viewWillAppear"), animated); }
    void viewDidAppear(bool animated) override { record(QStringLiteral("viewDidAppear"), animated); }
    void viewWillDisappear(bool animated) override { record(QStringLiteral("viewWillDisappear"), animated); }
    void viewDidDisappear(bool animated) override { record(QStringLiteral("viewDidDisappear"), animated); }
    void viewDidUnload() override { record(QStringLiteral("viewDidUnload")); }
    void didReceiveMemoryWarning() override { record(QStringLiteral("didReceiveMemoryWarning")); }

    bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation o) override
    {
        // Upside down is refused in either case, so with allowsLandscape false plain portrait is
        // the one orientation left.
        return o != platform::InterfaceOrientation::PortraitUpsideDown && (allowsLandscape || platform::isPortrait(o));
    }
    void willRotateToInterfaceOrientation(platform::InterfaceOrientation o, double duration) override
    {
        // The "now" part is read during the callback, so the entries show between which two
        // callbacks the screen's own orientation changes.
        record(QStringLiteral("willRotate %1 %2 (now %3)").arg(int(o)).arg(duration).arg(int(interfaceOrientation())));
    }
    void willAnimateRotationToInterfaceOrientation(platform::InterfaceOrientation o, double duration) override
    {
        record(QStringLiteral("willAnimateRotation %1 %2 (now %3)").arg(int(o)).arg(duration).arg(int(interfaceOrientation())));
    }
    void didRotateFromInterfaceOrientation(platform::InterfaceOrientation from) override
    {
        record(QStringLiteral("didRotate from %1 (now %2)").arg(int(from)).arg(int(interfaceOrientation())));
    }

private:
    void record(const QString& callback, bool animated = false)
    {
        m_calls->append(m_name + QLatin1Char('.') + callback + (animated ? QStringLiteral(" animated") : QString()));
    }

    QString m_name;
    QStringList* m_calls;
};

}  // namespace ui_test
