#pragma once

#include "platform/media/MediaTime.h"
#include "render/MorvikRenderSoundtrack.h"

#include <QUrl>
#include <functional>
#include <optional>

// The chosen song as the mix reads it when a pass starts: the asset URL of the
// collection's last item (empty when the library gave none) and the start offset.
struct MorvikSoundtrackChoice {
    QUrl songURL;
    double startAt = 0;
};

// The soundtrack pass of a render: the song is laid under the silent movie's picture
// from the start offset for exactly its length, fading to silence, and the mixed
// movie replaces the silent one at the movie's own path in one step, so the clip
// record always names a whole movie; then the record is saved, the movie offered to
// the photo library and the result shown. When the song cannot be laid in or the
// export does not complete, the silent movie stays the clip and the alert says why.
// The result comes even when the render tab has gone meanwhile.
class MorvikRenderAudioMix : public MorvikRenderSoundtrack {
public:
    // Asked on the main thread; none while no song is chosen.
    using ChoiceSource = std::function<std::optional<MorvikSoundtrackChoice>()>;
    explicit MorvikRenderAudioMix(ChoiceSource choice) : m_choice(std::move(choice)) {}

    bool isSongChosen() const override;
    void exportRenderedWithAudio(const MorvikRenderedMovie& movie, RenderedRecord* record) override;

    // The song's start: whole milliseconds, truncated; time zero unless above 0.
    static platform::MediaTime startOffset(double startAt);
    // The silent tail at the movie's end: 2 s after the ending clip, else 1 s.
    static platform::MediaTime silentTail(bool endingAppended);

private:
    ChoiceSource m_choice;
};
