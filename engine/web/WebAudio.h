// Sound output through the browser's Web Audio: each clip becomes an AudioBuffer once (kept by clip
// name) and every play is a buffer source through a gain node, so sounds overlap and the browser
// mixes them. Browsers start audio only from a user gesture: the page resumes the context at the
// first touch, click or key (pre.js), and sounds asked for before that are dropped, not queued.
// Without Web Audio, Open() says so and the game runs silent. Vibrations go to navigator.vibrate.
#pragma once

#include "engine/Audio.h"

#include <string>
#include <unordered_map>

namespace engine {

class WebAudio : public AudioOutput {
public:
    ~WebAudio() override;
    bool Open();
    void Close();
    // Volume is clamped to 0..1, as on the desktop.
    void Play(const SoundClip& clip, float volume) override;
    // navigator.vibrate, with or without Web Audio.
    void Vibrate(int ms) override;

private:
    bool open_ = false;
    std::unordered_map<std::string, int> buffers_; // clip key -> buffer id on the page
};

} // namespace engine
