/*
 * Synthesizes short sound effects in code and hands them out as 16-bit clips. RegisterSounds gives
 * the resources one callback per path; the callback runs SynthesizeSound, which looks the path up
 * in Recipes, runs that recipe's function and passes its float buffer to Finish. The recipe
 * functions mix sines, triangles and filtered noise, several of them through Bell, Brass and
 * Biquad, at free levels, since Finish rescales the result. Each call works on its own buffer, and
 * only the two constant tables outlive it. A new sound needs an entry in both Recipes and
 * SoundPaths.
 */
#include "art/Sounds.h"

#include "art/Rng.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace mj::art {

namespace {

constexpr float kTwoPi = 6.28318531f;
constexpr float kRate = static_cast<float>(kSoundRate);

using Buffer = std::vector<float>;

// The sample count is cut down to a whole number. The length set here is the final length of the
// sound: nothing later extends the buffer.
Buffer Silence(float seconds) { return Buffer(static_cast<size_t>(seconds * kRate), 0.0f); }

// Equal temperament: 12 semitones double the frequency, so 0 gives 440 Hz, 12 gives 880 Hz and 3
// gives about 523 Hz.
float NoteHz(int semitonesFromA4) { return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f); }

// A struck, bell-like note: partials with their own amplitude and decay rate.
void Bell(Buffer& b, float start, float hz, const std::vector<std::array<float, 3>>& partials, float gain)
{
    // start must not be negative, as it becomes an unsigned index. A start past the end of the
    // buffer adds nothing.
    const size_t s0 = static_cast<size_t>(start * kRate);
    for (size_t i = s0; i < b.size(); ++i) {
        const float t = static_cast<float>(i - s0) / kRate;
        // The 4 ms ramp starts the note at zero, so it doesn't click when it enters over notes
        // that are already sounding.
        const float attack = std::min(1.0f, t / 0.004f);
        float v = 0.0f;
        // A partial is {frequency ratio, amplitude, decay per second}. With {2.0, 0.35, 11.0} and
        // hz = 1000, a 2000 Hz sine starts at 0.35 and falls to about a third of that after 1/11
        // s.
        for (const auto& p : partials) v += p[1] * std::exp(-t * p[2]) * std::sin(kTwoPi * hz * p[0] * t);
        b[i] += gain * attack * v;
    }
}

// A brassy tone (a band-limited saw) with an attack, a hold and a release.
void Brass(Buffer& b, float start, float length, float hz, float gain, float vibrato = 0.0f)
{
    const size_t s0 = static_cast<size_t>(start * kRate);
    // The extra 0.12 s holds the release, which has dropped to exp(-3.6), about 3%, when the note
    // is cut. The min keeps a late note inside the buffer.
    const size_t n = std::min(b.size(), s0 + static_cast<size_t>((length + 0.12f) * kRate));
    float phase = 0.0f;
    for (size_t i = s0; i < n; ++i) {
        const float t = static_cast<float>(i - s0) / kRate;
        // The vibrato depth is a fraction of the pitch and grows over the first 0.25 s, so the
        // note starts on pitch.
        const float f = hz * (1.0f + vibrato * std::sin(kTwoPi * 5.5f * t) * std::min(1.0f, t / 0.25f));
        // Phase is counted in cycles and summed sample by sample, because the frequency changes;
        // computing it as f * t would make the pitch swing wider as t grows.
        phase += f / kRate;
        float v = 0.0f;
        // Eight harmonics at 1/k approximate a saw. 8 * hz must stay below half of kRate, or the
        // upper ones fold back as false tones.
        for (int k = 1; k <= 8; ++k) v += std::sin(kTwoPi * phase * static_cast<float>(k)) / static_cast<float>(k);
        const float env = std::min(1.0f, t / 0.02f) * (t < length ? 1.0f : std::exp(-(t - length) * 30.0f)) *
                          (0.85f + 0.15f * std::exp(-t * 6.0f));
        b[i] += gain * env * v;
    }
}

// Second-order filter that keeps its last two inputs and outputs. BandPass and LowPass replace
// only the coefficients and leave that history alone, so a running filter can be retuned without a
// restart. Until one of them is called, the defaults pass the input through unchanged. hz must lie
// between 0 and half of kRate, and q must be above 0.
struct Biquad {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    void BandPass(float hz, float q)
    {
        // Dividing every coefficient by a0 lets Run skip that factor. The gain is 1 at hz and
        // falls off on both sides, faster for a larger q.
        const float w = kTwoPi * hz / kRate, alpha = std::sin(w) / (2.0f * q), a0 = 1.0f + alpha;
        b0 = alpha / a0;
        b1 = 0.0f;
        b2 = -alpha / a0;
        a1 = -2.0f * std::cos(w) / a0;
        a2 = (1.0f - alpha) / a0;
    }
    void LowPass(float hz, float q)
    {
        const float w = kTwoPi * hz / kRate, alpha = std::sin(w) / (2.0f * q), a0 = 1.0f + alpha, c = std::cos(w);
        // These weights give a gain of 1 at zero frequency, so low content keeps its level.
        b0 = (1.0f - c) * 0.5f / a0;
        b1 = (1.0f - c) / a0;
        b2 = b0;
        a1 = -2.0f * c / a0;
        a2 = (1.0f - alpha) / a0;
    }
    float Run(float x)
    {
        const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

Buffer Paired()
{
    Buffer b = Silence(0.6f);
    const std::vector<std::array<float, 3>> bell = {
        {1.0f, 1.0f, 7.0f}, {2.0f, 0.35f, 11.0f}, {3.01f, 0.18f, 16.0f}, {4.17f, 0.07f, 24.0f}};
    Bell(b, 0.0f, NoteHz(19), bell, 0.7f);  // E6
    Bell(b, 0.09f, NoteHz(26), bell, 0.8f); // B6
    return b;
}

Buffer Dick()
{
    Buffer b = Silence(0.11f);
    Rng rng(2);
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float noise = rng.Range(-1.0f, 1.0f) * std::exp(-t * 900.0f);
        b[i] = 0.8f * noise + 0.6f * std::sin(kTwoPi * 3100.0f * t) * std::exp(-t * 160.0f) +
               0.4f * std::sin(kTwoPi * 900.0f * t) * std::exp(-t * 70.0f);
    }
    return b;
}

Buffer Reshuffle()
{
    Buffer b = Silence(0.8f);
    Rng rng(3);
    // A riffle: little clicks that come faster, then slow down, over a soft rustle.
    float t = 0.02f;
    while (t < 0.68f) {
        // A new filter for each click, so no ringing carries over from the one before and each has
        // its own colour.
        Biquad bp;
        bp.BandPass(rng.Range(1800.0f, 4200.0f), 1.6f);
        const size_t s0 = static_cast<size_t>(t * kRate);
        const float amp = rng.Range(0.5f, 1.0f);
        for (size_t i = s0; i < std::min(b.size(), s0 + 400); ++i) {
            const float u = static_cast<float>(i - s0) / kRate;
            b[i] += amp * bp.Run(rng.Range(-1.0f, 1.0f)) * std::exp(-u * 500.0f) * 3.0f;
        }
        const float mid = std::fabs(t - 0.35f) / 0.35f; // 0 in the middle, 1 at the ends
        // The gap is 12 to 18 ms near t = 0.35 and about 39 to 45 ms at the start, where mid is
        // 0.94. It is never below 12 ms, so the loop ends.
        t += 0.012f + 0.03f * mid * mid + rng.Range(0.0f, 0.006f);
    }
    Biquad rustle;
    rustle.BandPass(2500.0f, 0.7f);
    for (size_t i = 0; i < b.size(); ++i) {
        const float u = static_cast<float>(i) / kRate;
        // Half a sine wave swells and fades the rustle over 0.72 s; the min holds it at
        // practically zero afterwards instead of letting the sine go negative.
        b[i] += 0.25f * rustle.Run(rng.Range(-1.0f, 1.0f)) * std::sin(3.14159f * std::min(u / 0.72f, 1.0f));
    }
    return b;
}

Buffer Completed()
{
    Buffer b = Silence(1.35f);
    Brass(b, 0.00f, 0.10f, NoteHz(3), 0.5f);           // C5
    Brass(b, 0.13f, 0.10f, NoteHz(7), 0.5f);           // E5
    Brass(b, 0.26f, 0.10f, NoteHz(10), 0.5f);          // G5
    // Hold and release end at 0.40 + 0.78 + 0.12 = 1.30 s, just inside the 1.35 s buffer. Lengthen
    // both together.
    Brass(b, 0.40f, 0.78f, NoteHz(15), 0.55f, 0.006f); // C6, held
    Brass(b, 0.40f, 0.78f, NoteHz(10), 0.3f, 0.006f);  // with G5 under it
    return b;
}

Buffer GameOver()
{
    Buffer b = Silence(1.2f);
    float p1 = 0.0f, p2 = 0.0f;
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The pitch falls two octaves in 1.1 s, from 520 Hz through 260 Hz at 0.55 s to 130 Hz,
        // with a 6 Hz wobble of 1.2%.
        const float hz = 520.0f * std::pow(0.25f, t / 1.1f) * (1.0f + 0.012f * std::sin(kTwoPi * 6.0f * t));
        p1 += hz / kRate;
        p2 += hz * 0.8409f / kRate; // a minor third below
        // Triangle wave from a phase in cycles: 1 at phase 0, 0 at 0.25 and -1 at 0.5. It starts
        // at its peak, so the 30 ms ramp in env is what prevents a click.
        auto tri = [](float ph) { return 4.0f * std::fabs(ph - std::floor(ph) - 0.5f) - 1.0f; };
        const float env = std::min(1.0f, t / 0.03f) * std::exp(-t * 1.6f);
        b[i] = env * (0.6f * tri(p1) + 0.35f * tri(p2));
    }
    return b;
}

Buffer Good()
{
    Buffer b = Silence(0.6f);
    const std::vector<std::array<float, 3>> pluck = {{1.0f, 1.0f, 9.0f}, {2.0f, 0.3f, 14.0f}, {3.0f, 0.1f, 20.0f}};
    const int notes[4] = {15, 19, 22, 27}; // C6 E6 G6 C7
    // The notes enter 75 ms apart and ring on over each other, because Bell adds into the buffer.
    for (int i = 0; i < 4; ++i) Bell(b, 0.075f * static_cast<float>(i), NoteHz(notes[i]), pluck, 0.5f);
    return b;
}

Buffer Fail()
{
    Buffer b = Silence(0.42f);
    Biquad lp;
    lp.LowPass(1800.0f, 0.8f);
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        auto square = [t](float hz) {
            float v = 0.0f;
            // Odd harmonics at 1/k build a rounded square wave. The pitch is fixed, so the phase
            // can come straight from t.
            for (int k = 1; k <= 15; k += 2)
                v += std::sin(kTwoPi * hz * static_cast<float>(k) * t) / static_cast<float>(k);
            return v;
        };
        const float env = std::min(1.0f, t / 0.01f) * (t < 0.32f ? 1.0f : std::exp(-(t - 0.32f) * 40.0f));
        // The two tones lie about a semitone apart, and their fundamentals beat 6.5 times a
        // second, which makes the sound rough.
        b[i] = env * lp.Run(0.5f * square(110.0f) + 0.5f * square(116.5f));
    }
    return b;
}

Buffer Start()
{
    Buffer b = Silence(1.5f);
    const float f0 = 98.0f;
    // The ratios are mostly not whole numbers, which gives a metallic tone, and the decays rise
    // with them so that the low partials ring longest.
    const float ratios[7] = {1.0f, 1.48f, 1.93f, 2.52f, 2.99f, 3.76f, 4.31f};
    const float amps[7] = {1.0f, 0.7f, 0.55f, 0.45f, 0.35f, 0.25f, 0.18f};
    const float decays[7] = {2.0f, 2.5f, 3.0f, 3.7f, 4.4f, 5.4f, 6.5f};
    Rng rng(8);
    Biquad lp;
    lp.LowPass(900.0f, 0.7f);
    float phase[7] = {};
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float bend = 0.97f + 0.03f * (1.0f - std::exp(-t * 6.0f)); // the pitch settles after the strike
        float v = 0.0f;
        for (int k = 0; k < 7; ++k) {
            phase[k] += f0 * ratios[k] * bend / kRate;
            // Each partial swells at its own rate, from 1.3 Hz for the first to 3.7 Hz for the
            // last, so they drift in and out of step.
            const float shimmer = 1.0f + 0.15f * std::sin(kTwoPi * (1.3f + 0.4f * k) * t);
            v += amps[k] * shimmer * std::exp(-t * decays[k]) * std::sin(kTwoPi * phase[k]);
        }
        v += 0.8f * lp.Run(rng.Range(-1.0f, 1.0f)) * std::exp(-t * 25.0f);
        b[i] = std::min(1.0f, t / 0.006f) * v;
    }
    return b;
}

Buffer Hint()
{
    Buffer b = Silence(0.62f);
    Rng rng(9);
    for (int i = 0; i < 10; ++i) {
        const float start = 0.045f * static_cast<float>(i) + rng.Range(0.0f, 0.02f);
        const float hz = rng.Range(2400.0f, 5600.0f);
        // Each grain is quieter than the last, from 0.35 down to about 0.19. The latest can start
        // at 0.425 s, which leaves it nearly 0.2 s to die away.
        Bell(b, start, hz, {{1.0f, 1.0f, 30.0f}, {2.0f, 0.2f, 50.0f}}, 0.35f * (1.0f - 0.05f * i));
    }
    return b;
}

Buffer NoPair()
{
    Buffer b = Silence(0.3f);
    Rng rng(10);
    Biquad lp;
    lp.LowPass(300.0f, 0.8f);
    float phase = 0.0f;
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The pitch drops quickly from 130 Hz towards 45 Hz, which makes the thud.
        phase += (45.0f + 85.0f * std::exp(-t * 25.0f)) / kRate;
        b[i] = std::sin(kTwoPi * phase) * std::exp(-t * 14.0f) +
               0.6f * lp.Run(rng.Range(-1.0f, 1.0f)) * std::exp(-t * 40.0f);
    }
    return b;
}

Buffer Change()
{
    Buffer b = Silence(0.42f);
    Rng rng(11);
    Biquad bp;
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float u = t / 0.34f;
        // Retuning every 64 samples saves work, and i = 0 is included, so the filter is set before
        // its first Run. The centre climbs from 400 Hz to 3000 Hz at 0.17 s and returns by 0.34 s.
        if (i % 64 == 0) bp.BandPass(400.0f + 2600.0f * std::sin(3.14159f * std::min(u, 1.0f)), 2.2f);
        const float env = std::sin(3.14159f * std::min(u, 1.0f));
        b[i] = 1.5f * env * env * bp.Run(rng.Range(-1.0f, 1.0f));
    }
    // A light tick as the whoosh ends.
    const size_t s0 = static_cast<size_t>(0.33f * kRate);
    for (size_t i = s0; i < b.size(); ++i) {
        const float t = static_cast<float>(i - s0) / kRate;
        b[i] += 0.5f * std::sin(kTwoPi * 2600.0f * t) * std::exp(-t * 120.0f);
    }
    return b;
}

// Scales the peak to `peak` of full scale and fades both ends over a few milliseconds.
std::vector<int16_t> Finish(Buffer b, float peak)
{
    // The tiny floor keeps the division by m defined for a silent buffer. The peak is measured
    // before the fades, so one that falls inside a fade comes out lower than asked.
    float m = 1e-9f;
    for (float v : b) m = std::max(m, std::fabs(v));
    const size_t fadeIn = static_cast<size_t>(0.002f * kRate), fadeOut = static_cast<size_t>(0.012f * kRate);
    std::vector<int16_t> out(b.size());
    for (size_t i = 0; i < b.size(); ++i) {
        float g = peak / m;
        if (i < fadeIn) g *= static_cast<float>(i) / static_cast<float>(fadeIn);
        // Written as a sum because b.size() - fadeOut would wrap around for a buffer shorter than
        // the fade.
        if (i + fadeOut > b.size()) g *= static_cast<float>(b.size() - i) / static_cast<float>(fadeOut);
        out[i] = static_cast<int16_t>(std::lround(std::clamp(b[i] * g, -1.0f, 1.0f) * 32767.0f));
    }
    return out;
}

// peak is the final level as a fraction of full scale. Gains inside a make function only set the
// balance of its parts; change peak to make a sound louder.
struct Recipe {
    std::function<Buffer()> make;
    float peak;
};

const std::map<std::string, Recipe>& Recipes()
{
    static const std::map<std::string, Recipe> r = {
        {"Audio/Paired", {Paired, 0.85f}},      {"Audio/Dick", {Dick, 0.8f}},
        {"Audio/Reshuffle", {Reshuffle, 0.8f}}, {"Audio/Completed", {Completed, 0.85f}},
        {"Audio/GameOver", {GameOver, 0.85f}},  {"Audio/Good", {Good, 0.85f}},
        {"Audio/Fail", {Fail, 0.75f}},          {"Audio/Start", {Start, 0.85f}},
        {"Audio/Hint", {Hint, 0.6f}},           {"Audio/NoPair", {NoPair, 0.85f}},
        {"Audio/Change", {Change, 0.7f}},
    };
    return r;
}

} // namespace

const std::array<std::string, kSoundCount>& SoundPaths()
{
    // Only the paths listed here are registered, and each must match a key in Recipes exactly.
    static const std::array<std::string, kSoundCount> paths = {
        "Audio/Paired", "Audio/Dick",  "Audio/Reshuffle", "Audio/Completed", "Audio/GameOver", "Audio/Good",
        "Audio/Fail",   "Audio/Start", "Audio/Hint",      "Audio/NoPair",    "Audio/Change"};
    return paths;
}

engine::SoundClip SynthesizeSound(const std::string& path)
{
    engine::SoundClip clip;
    clip.name = path;
    clip.sampleRate = kSoundRate;
    auto it = Recipes().find(path);
    // An unknown path gives a clip with its name and rate set but no samples, not an error.
    if (it == Recipes().end()) return clip;
    clip.samples = Finish(it->second.make(), it->second.peak);
    return clip;
}

void RegisterSounds(engine::Resources& res)
{
    // The lambda holds its own copy of the path, so it doesn't depend on the loop's reference.
    for (const std::string& path : SoundPaths()) res.RegisterSound(path, [path] { return SynthesizeSound(path); });
}

} // namespace mj::art
