#pragma once

#include <QString>

class ProjectRecord;

// What a capture thread reports to its delegate (the capture menu), always on the
// main thread. Implemented by QObjects, so that a delegate that goes away first is
// simply no longer told.
class MorvikCaptureThreadProtocol {
public:
    virtual ~MorvikCaptureThreadProtocol() = default;

    // The start-delay message, or the empty text when the project could not be made.
    virtual void showElapsedMessage(const QString& message) = 0;
    // After every stored frame, with the number stored so far.
    virtual void didCapturedFrame(int capturedFrames) = 0;
    // At every elapsed-time tick of an unpaused capture: capture seconds, pauses left out.
    virtual void didUpdatedElapsedTime(double captureTotalTime) = 0;
    // Once, at the stop: the project (perhaps without frames), or null when the capture
    // was stopped during its start delay or its project could not be made.
    virtual void didFinishedCapturing(ProjectRecord* project) = 0;
};
