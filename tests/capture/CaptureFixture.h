#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "CaptureTestSupport.h"
#include "RecordingMenu.h"
#include "capture/MorvikCaptureThread.h"
#include "platform/camera/CaptureSession.h"
#include "platform/core/Log.h"
#include "platform/dispatch/Clock.h"

namespace capture_testing {

// A capture from the synthetic back camera at 640x480, a real store and real files,
// time driven by a ManualClock. Settings start as: 1 "seconds", no delay, limit "user",
// resolution "480p"; each test changes what it needs.
class CaptureFixture : public ::testing::Test {
protected:
    CaptureFixture();
    ~CaptureFixture() override;

    void setSetting(const QString& key, const QVariant& value);
    // Begins a capture as the capture menu does; returns once its thread sleeps or ends.
    std::shared_ptr<MorvikCaptureThread> startCapture(int orientation = 3);
    // Until the still asked for last has been stored, dropped or refused.
    void settle();
    // Moves time on, then settles.
    void step(double seconds);
    void steps(int count, double seconds);

    QString projectFolder() const;
    // The project folder's still files, by number.
    QStringList imageFiles() const;
    // The file names of the project's frame records, in their order.
    QStringList frameNames() const;

    platform::ManualClock clock;
    platform::LogCapture log;
    RecordingMenu menu;
    std::shared_ptr<platform::camera::CaptureSession> session;
    std::shared_ptr<MorvikCaptureThread> thread;

private:
    QStringList m_changedSettings;
};

}  // namespace capture_testing
