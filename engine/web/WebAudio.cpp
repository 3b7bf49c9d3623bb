/*
 * Passes sounds to the page's mjAudio object under small integer ids. The first play of a clip
 * uploads its samples and records the id; later plays send only id and volume. Closing forgets the
 * ids, so a reopened output uploads again.
 */
#include "engine/web/WebAudio.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>

EM_JS(int, mj_js_audio_open, (), { return Module["mjAudio"].open() ? 1 : 0; });
EM_JS(void, mj_js_audio_close, (), { Module["mjAudio"].close(); });
// HEAP16 is indexed in 16-bit elements, so the byte address is halved: 4096 becomes index 2048.
// The subarray is a view of the heap, not a copy.
EM_JS(void, mj_js_audio_upload, (int id, const int16_t* samples, int count, int rate),
      { Module["mjAudio"].upload(id, HEAP16.subarray(samples >> 1, (samples >> 1) + count), rate); });
EM_JS(void, mj_js_audio_play, (int id, float volume), { Module["mjAudio"].play(id, volume); });
// Where the browser and the device have it; a page that has not been touched yet gets none.
EM_JS(void, mj_js_vibrate, (int ms), {
    try {
        if (navigator.vibrate) navigator.vibrate(ms);
    } catch (e) {
    }
});

namespace engine {

WebAudio::~WebAudio() { Close(); }

bool WebAudio::Open()
{
    open_ = mj_js_audio_open() != 0;
    return open_;
}

void WebAudio::Close()
{
    if (open_) mj_js_audio_close();
    open_ = false;
    buffers_.clear();
}

void WebAudio::Play(const SoundClip& clip, float volume)
{
    if (!open_ || clip.samples.empty() || clip.sampleRate <= 0) return;
    // Unnamed clips are told apart by their samples' address.
    const std::string key = clip.name.empty() ? "#" + std::to_string(reinterpret_cast<uintptr_t>(clip.samples.data()))
                                              : clip.name;
    auto it = buffers_.find(key);
    if (it == buffers_.end()) {
        // Entries are removed only all together, in Close(), so the size is the next free id: with
        // 0 and 1 taken, 2.
        const int id = static_cast<int>(buffers_.size());
        mj_js_audio_upload(id, clip.samples.data(), static_cast<int>(clip.samples.size()), clip.sampleRate);
        it = buffers_.emplace(key, id).first;
    }
    const float v = volume > 0.0f ? std::min(volume, 1.0f) : 0.0f; // also NaN
    // At volume 0 nothing plays, but the clip is uploaded by now.
    if (v > 0.0f) mj_js_audio_play(it->second, v);
}

void WebAudio::Vibrate(int ms) { mj_js_vibrate(ms); }

} // namespace engine
