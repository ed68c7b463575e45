#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>

#include "capture/MorvikCaptureMenu.h"
#include "capture/MorvikCaptureViewController.h"
#include "platform/camera/SyntheticCamera.h"
#include "platform/core/Log.h"
#include "platform/dispatch/Clock.h"

namespace capture_testing {

// The capture screen loaded from the app's "ViewCapture" with its real capture menu,
// synthetic cameras (back and front unless a test says otherwise) and time on a
// ManualClock.
class CaptureScreenFixture : public ::testing::Test {
protected:
    CaptureScreenFixture();
    ~CaptureScreenFixture() override;

    void setSetting(const QString& key, const QVariant& value);
    void useCameras(const QList<platform::camera::SyntheticCameraSpec>& cameras);
    // Lays the screen out for the orientation and lets it appear.
    void show(platform::InterfaceOrientation orientation = platform::InterfaceOrientation::Portrait);
    void hide();
    MorvikCaptureMenu* menu() const;
    // The text the menu shows on an item.
    QString labelOf(int item) const;
    // A capture begun by the menu's Capture item; it is ended with the test.
    void startCapture();

    platform::ManualClock clock;
    platform::LogCapture log;
    MorvikCaptureViewController screen;

private:
    QStringList m_changedSettings;
};

}  // namespace capture_testing
