#pragma once

#include <QPointer>
#include <QString>

class MorvikRenderThread;
class RenderedRecord;

// The silent movie a successful render has written, as the soundtrack mix takes it on.
struct MorvikRenderedMovie {
    QString videoPath;
    bool endingAppended;   // the ending clip was written in full
    // For the progress panel, the dialogs and the camera-roll check: main thread only.
    QPointer<MorvikRenderThread> thread;
};

// What follows a successful render when a song is chosen: the soundtrack mix. The
// soundtrack side installs one for the run; while none is, no song can be chosen and
// every render stays silent.
class MorvikRenderSoundtrack {
public:
    virtual ~MorvikRenderSoundtrack() = default;

    // Whether a song is chosen; asked on the main thread when a render starts.
    virtual bool isSongChosen() const = 0;
    // Lays the song under the movie. Runs on "mediaInputQueue" once the clip record
    // has been made (null when its save failed), with the progress panel still open.
    virtual void exportRenderedWithAudio(const MorvikRenderedMovie& movie, RenderedRecord* record) = 0;

    // Not owned; null removes it.
    static void install(MorvikRenderSoundtrack* soundtrack);
    static MorvikRenderSoundtrack* installed();
};
