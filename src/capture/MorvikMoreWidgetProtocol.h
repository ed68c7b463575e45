#pragma once

// What the camera configuration panel tells its delegate (the capture screen).
// Implemented by QObjects.
class MorvikMoreWidgetProtocol {
public:
    virtual ~MorvikMoreWidgetProtocol() = default;
    // The user chose Touch Adjust.
    virtual void touchAdjustCallback() = 0;
};
