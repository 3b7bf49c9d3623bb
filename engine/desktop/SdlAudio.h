// Sound output through SDL_mixer: each clip is converted to the device format once (cached by clip
// name) and played on a free channel of 16, so sounds overlap. With SDL_AUDIODRIVER=dummy it runs
// without a device.
#pragma once

#include "engine/Audio.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class SdlAudio : public AudioOutput {
public:
    static constexpr int kChannels = 16;

    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens the audio device; false with `error` set when there is none (the game then runs silent).
    bool Open(std::string& error);
    void Close();
    bool IsOpen() const { return open_; }

    // Volume is clamped to 0..1: louder requests play at full volume.
    void Play(const SoundClip& clip, float volume) override;

    int PlayingChannels() const;
    size_t CachedClips() const { return chunks_.size(); }
    int LastChannel() const { return lastChannel_; }
    // Mixer volume 0..128 the given volume plays at.
    static int MixerVolume(float volume);

private:
    struct Chunk;
    Chunk* Prepare(const SoundClip& clip);

    bool open_ = false;
    bool subsystem_ = false;
    int frequency_ = 0, channels_ = 0;
    unsigned short format_ = 0;
    int lastChannel_ = -1;
    std::unordered_map<std::string, std::unique_ptr<Chunk>> chunks_;
};

} // namespace engine
