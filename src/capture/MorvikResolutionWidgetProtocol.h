#pragma once

#include <QString>

// What the capture resolution panel tells its delegate (the capture menu). Implemented
// by QObjects.
class MorvikResolutionWidgetProtocol {
public:
    virtual ~MorvikResolutionWidgetProtocol() = default;
    // After Set, with the stored "captureresolution" value ("360p" ... "fullsensor").
    virtual void resolutionSelectedCallback(const QString& resolution) = 0;
};
