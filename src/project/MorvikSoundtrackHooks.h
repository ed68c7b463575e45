#pragma once

// What the project screen and the render tab ask of the soundtrack choice, whose state
// belongs to the soundtrack tab: that tab installs its operations here, and until it
// does both are no-ops. Main thread.
namespace MorvikSoundtrackHooks {

struct Hooks {
    // Forgets the chosen song: stops its player, start offset 0, no waveform image.
    void (*reset)() = nullptr;
    // Pauses the song's preview player.
    void (*pauseAudioPlayer)() = nullptr;
};

void install(const Hooks& hooks);
void reset();
void pauseAudioPlayer();

}  // namespace MorvikSoundtrackHooks
