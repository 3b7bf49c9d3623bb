// One-shot sound playback. The engine keeps a record of what was played (tests and the dump read
// it) and hands each clip to the platform's output, if there is one.
#pragma once

#include "engine/Resources.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void Play(const SoundClip& clip, float volume) = 0;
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
    const std::vector<Played>& History() const { return history_; }
    void ClearHistory() { history_.clear(); }

private:
    AudioOutput* output_ = nullptr;
    std::vector<Played> history_;
};

} // namespace engine
