#pragma once

#include <QString>

// One render of the stored project "Projects/bench" in this process, through the
// render thread exactly as the render tab starts it.
struct RenderRun {
    int frames = 300;   // the first frames of the project
    int effect = 1;
    bool pauses = true;  // false: the benchmark-only switch, no 0.05 s pause per frame
    bool ending = true;

    struct Result {
        bool succeeded = false;
        double seconds = 0;     // from the start to the result
        int appendedFrames = 0; // frames and ending frames
        qint64 peakResidentKb = 0;
    };

    static constexpr int frameRate = 25;
    static QString projectFolder();  // in the Library folder
    // Makes the project's records for `frames` frames stored in projectFolder().
    static bool storeProject(int frames);
    Result run() const;
};
