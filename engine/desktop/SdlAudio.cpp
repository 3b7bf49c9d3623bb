#include "engine/desktop/SdlAudio.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <dlfcn.h>

namespace engine {

namespace {

// ALSA prints its own complaints ("cannot find card '0'", "Unknown PCM default") to stderr while SDL
// looks for a device; without a sound card the game's one line "running silent" says it all. SDL loads
// libasound itself, so the library is loaded here first (the same instance SDL then gets) and given a
// handler that drops those lines. No ALSA headers or link: the handler's type is ALSA's documented one.
extern "C" void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsa()
{
    static bool done = false;
    if (done) return;
    done = true;
    void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL); // kept loaded for the whole run
    if (lib == nullptr) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler"))) set(&QuietAlsaError);
}

} // namespace

SdlAudio::SdlAudio() = default;

SdlAudio::~SdlAudio() { Close(); }

bool SdlAudio::Open(std::string& error)
{
    Close();
    SilenceAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio: ") + SDL_GetError();
        return false;
    }
    subsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudio::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device takes, the callback always sees this.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        error = std::string("no audio device: ") + SDL_GetError();
        Close();
        return false;
    }
    frequency_ = have.freq;
    channels_ = have.channels;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudio::Close()
{
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
    voices_ = {};
    chunks_.clear();
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
}

int SdlAudio::MixerVolume(float volume)
{
    if (!(volume > 0.0f)) return 0; // also NaN
    return static_cast<int>(std::lround(std::min(volume, 1.0f) * kMaxVolume));
}

const std::vector<int16_t>* SdlAudio::Prepare(const SoundClip& clip)
{
    // Unnamed clips are told apart by their samples' address.
    const std::string key = clip.name.empty() ? "#" + std::to_string(reinterpret_cast<uintptr_t>(clip.samples.data()))
                                              : clip.name;
    auto it = chunks_.find(key);
    if (it != chunks_.end()) return it->second.get();
    if (clip.samples.empty() || clip.sampleRate <= 0) return nullptr;

    auto c = std::make_unique<std::vector<int16_t>>();
    const int bytes = static_cast<int>(clip.samples.size() * sizeof(int16_t));
    SDL_AudioCVT cvt;
    const int need = SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, clip.sampleRate, AUDIO_S16SYS, 1, frequency_);
    if (need < 0) return nullptr;
    if (need == 0) {
        c->assign(clip.samples.begin(), clip.samples.end());
    } else {
        std::vector<uint8_t> buf(static_cast<size_t>(bytes) * static_cast<size_t>(cvt.len_mult));
        std::memcpy(buf.data(), clip.samples.data(), static_cast<size_t>(bytes));
        cvt.buf = buf.data();
        cvt.len = bytes;
        if (SDL_ConvertAudio(&cvt) != 0) return nullptr;
        c->resize(static_cast<size_t>(cvt.len_cvt) / sizeof(int16_t));
        std::memcpy(c->data(), buf.data(), c->size() * sizeof(int16_t));
    }
    const std::vector<int16_t>* p = c.get();
    chunks_.emplace(key, std::move(c));
    return p;
}

void SdlAudio::Play(const SoundClip& clip, float volume)
{
    lastChannel_ = -1;
    if (device_ == 0) return;
    const std::vector<int16_t>* samples = Prepare(clip);
    if (!samples || samples->empty()) return;
    SDL_LockAudioDevice(device_);
    // A free voice, else the one playing the oldest sound.
    int ch = -1;
    for (int i = 0; i < kChannels && ch < 0; ++i)
        if (!voices_[static_cast<size_t>(i)].samples) ch = i;
    if (ch < 0) {
        ch = 0;
        for (int i = 1; i < kChannels; ++i)
            if (voices_[static_cast<size_t>(i)].started < voices_[static_cast<size_t>(ch)].started) ch = i;
    }
    voices_[static_cast<size_t>(ch)] = Voice{samples, 0, MixerVolume(volume), ++plays_};
    SDL_UnlockAudioDevice(device_);
    lastChannel_ = ch;
}

int SdlAudio::PlayingChannels() const
{
    if (device_ == 0) return 0;
    SDL_LockAudioDevice(device_);
    const int n = static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.samples; }));
    SDL_UnlockAudioDevice(device_);
    return n;
}

void SdlAudio::MixVoices(std::span<Voice> voices, std::span<int16_t> out, int channels)
{
    std::fill(out.begin(), out.end(), int16_t{0});
    if (channels <= 0) return;
    const size_t frames = out.size() / static_cast<size_t>(channels);
    for (size_t f = 0; f < frames; ++f) {
        int sum = 0;
        for (Voice& v : voices) {
            if (!v.samples) continue;
            sum += static_cast<int>((*v.samples)[v.next]) * v.volume / kMaxVolume;
            if (++v.next >= v.samples->size()) v = Voice{};
        }
        const auto s = static_cast<int16_t>(std::clamp(sum, -32768, 32767));
        for (int c = 0; c < channels; ++c) out[f * static_cast<size_t>(channels) + static_cast<size_t>(c)] = s;
    }
}

void SdlAudio::Callback(void* self, uint8_t* stream, int bytes)
{
    auto* audio = static_cast<SdlAudio*>(self);
    MixVoices(audio->voices_,
              std::span<int16_t>(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(bytes) / sizeof(int16_t)),
              audio->channels_);
}

} // namespace engine
