// Sound output on SDL's own audio device: each clip is resampled to the device rate once (cached by
// clip name, kept mono) and played on a free voice of 16, so sounds overlap; the device's callback
// adds the playing voices, each at its volume, into the stereo stream. With SDL_AUDIODRIVER=dummy it
// runs without a device.
//
// The game's sounds are short synthesised one-shots, so a mixer of its own is all it needs: a mixing
// library (SDL_mixer) loads a dozen decoder and synthesiser libraries with it, about 4 MB of the
// process's resident memory for formats the game never plays.
#pragma once

#include "engine/Audio.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class SdlAudio : public AudioOutput {
public:
    static constexpr int kChannels = 16;
    static constexpr int kMaxVolume = 128;

    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens the audio device; false with `error` set when there is none (the game then runs silent).
    bool Open(std::string& error);
    void Close();
    bool IsOpen() const { return device_ != 0; }

    // Volume is clamped to 0..1: louder requests play at full volume.
    void Play(const SoundClip& clip, float volume) override;

    int PlayingChannels() const;
    size_t CachedClips() const { return chunks_.size(); }
    int LastChannel() const { return lastChannel_; }
    // Mixer volume 0..kMaxVolume the given volume plays at.
    static int MixerVolume(float volume);

    // One voice: mono samples at the device rate, the next one to play, its volume and when it began.
    struct Voice {
        const std::vector<int16_t>* samples = nullptr; // null: the voice is free
        size_t next = 0;
        int volume = 0;
        uint64_t started = 0;
    };
    // Adds the voices into `out` (interleaved, `channels` samples a frame, filled with silence first),
    // moves them on and frees those that ran out; sums beyond 16 bits are clipped.
    static void MixVoices(std::span<Voice> voices, std::span<int16_t> out, int channels);

private:
    const std::vector<int16_t>* Prepare(const SoundClip& clip);
    static void Callback(void* self, uint8_t* stream, int bytes);

    uint32_t device_ = 0;
    bool subsystem_ = false;
    int frequency_ = 0, channels_ = 0;
    int lastChannel_ = -1;
    uint64_t plays_ = 0;
    std::array<Voice, kChannels> voices_{}; // touched by the callback: under the device lock
    std::unordered_map<std::string, std::unique_ptr<std::vector<int16_t>>> chunks_;
};

} // namespace engine
