#include "engine/desktop/SdlAudio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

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

struct SdlAudio::Chunk {
    std::vector<Uint8> data;
    Mix_Chunk chunk{};
};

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
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error = std::string("no audio device: ") + Mix_GetError();
        Close();
        return false;
    }
    open_ = true;
    int channels = 0;
    Mix_QuerySpec(&frequency_, &format_, &channels);
    channels_ = channels;
    Mix_AllocateChannels(kChannels);
    return true;
}

void SdlAudio::Close()
{
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
    }
    open_ = false;
    chunks_.clear();
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
}

int SdlAudio::MixerVolume(float volume)
{
    if (!(volume > 0.0f)) return 0; // also NaN
    return static_cast<int>(std::lround(std::min(volume, 1.0f) * MIX_MAX_VOLUME));
}

SdlAudio::Chunk* SdlAudio::Prepare(const SoundClip& clip)
{
    // Unnamed clips are told apart by their samples' address.
    const std::string key = clip.name.empty() ? "#" + std::to_string(reinterpret_cast<uintptr_t>(clip.samples.data()))
                                              : clip.name;
    auto it = chunks_.find(key);
    if (it != chunks_.end()) return it->second.get();
    if (clip.samples.empty() || clip.sampleRate <= 0) return nullptr;

    auto c = std::make_unique<Chunk>();
    const int bytes = static_cast<int>(clip.samples.size() * sizeof(int16_t));
    SDL_AudioCVT cvt;
    const int need = SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, clip.sampleRate, format_, static_cast<Uint8>(channels_),
                                       frequency_);
    if (need < 0) return nullptr;
    if (need == 0) {
        c->data.resize(static_cast<size_t>(bytes));
        std::memcpy(c->data.data(), clip.samples.data(), static_cast<size_t>(bytes));
    } else {
        c->data.resize(static_cast<size_t>(bytes) * static_cast<size_t>(cvt.len_mult));
        std::memcpy(c->data.data(), clip.samples.data(), static_cast<size_t>(bytes));
        cvt.buf = c->data.data();
        cvt.len = bytes;
        if (SDL_ConvertAudio(&cvt) != 0) return nullptr;
        c->data.resize(static_cast<size_t>(cvt.len_cvt));
    }
    c->chunk.allocated = 0;
    c->chunk.abuf = c->data.data();
    c->chunk.alen = static_cast<Uint32>(c->data.size());
    c->chunk.volume = MIX_MAX_VOLUME;
    Chunk* p = c.get();
    chunks_.emplace(key, std::move(c));
    return p;
}

void SdlAudio::Play(const SoundClip& clip, float volume)
{
    lastChannel_ = -1;
    if (!open_) return;
    Chunk* c = Prepare(clip);
    if (!c) return;
    // A free channel, else the one playing the oldest sound; its volume is set before it starts.
    int ch = -1;
    for (int i = 0; i < kChannels && ch < 0; ++i)
        if (!Mix_Playing(i)) ch = i;
    if (ch < 0) {
        ch = Mix_GroupOldest(-1);
        if (ch >= 0) Mix_HaltChannel(ch);
    }
    if (ch < 0) return;
    Mix_Volume(ch, MixerVolume(volume));
    if (Mix_PlayChannel(ch, &c->chunk, 0) < 0) return;
    lastChannel_ = ch;
}

int SdlAudio::PlayingChannels() const { return open_ ? Mix_Playing(-1) : 0; }

} // namespace engine
