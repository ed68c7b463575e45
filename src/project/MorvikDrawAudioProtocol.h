#pragma once

#include <QList>

// What the waveform reader reports, on its own thread: the owner moves the work to
// the main thread.
class MorvikDrawAudioProtocol {
public:
    virtual ~MorvikDrawAudioProtocol() = default;
    // The export has ended: true when it completed and reading begins.
    virtual void finishedExtractingAudio(bool success) = 0;
    // One value per block of 4096 frames, in file order.
    virtual void resultFloatsArray(const QList<float>& values) = 0;
};
