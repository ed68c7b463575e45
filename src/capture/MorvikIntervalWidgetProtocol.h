#pragma once

#include <QString>

// What the capture interval panel tells its delegate (the capture menu). Implemented
// by QObjects.
class MorvikIntervalWidgetProtocol {
public:
    virtual ~MorvikIntervalWidgetProtocol() = default;
    // After Set, with the stored value and time scale ("milliseconds", "seconds",
    // "minutes", or empty when no unit was selected).
    virtual void intervalSelectedCallback(int value, const QString& timeScale) = 0;
    // After Stop Motion.
    virtual void setStopMotionMode(bool stopMotion) = 0;
};
