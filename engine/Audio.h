// One-shot sound playback, and the short vibrations that go with some sounds on a phone. The engine
// keeps a record of what was played (tests and the dump read it) and hands each clip and vibration to
// the platform's output, if there is one.
#pragma once

#include "engine/Resources.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void Play(const SoundClip& clip, float volume) = 0;
    // A vibration of `ms` milliseconds where the device has one; most platforms have none.
    virtual void Vibrate(int ms) { (void)ms; }
};

class Audio {
public:
    struct Played {
        std::string clip;
        float volume;
        long long frame;
    };
    void SetOutput(AudioOutput* out) { output_ = out; }
    void PlayOneShot(const std::shared_ptr<const SoundClip>& clip, float volume, long long frame);
    void Vibrate(int ms, long long frame);
    const std::vector<Played>& History() const { return history_; }
    // Vibrations asked for: milliseconds and frame.
    const std::vector<std::pair<int, long long>>& Vibrations() const { return vibrations_; }
    void ClearHistory()
    {
        history_.clear();
        vibrations_.clear();
    }

private:
    AudioOutput* output_ = nullptr;
    std::vector<Played> history_;
    std::vector<std::pair<int, long long>> vibrations_;
};

} // namespace engine
