/*
 * Records requested sounds and vibrations, then passes them to the platform output when one is
 * set.
 */
#include "engine/Audio.h"

namespace engine {

void Audio::PlayOneShot(const std::shared_ptr<const SoundClip>& clip, float volume, long long frame)
{
    if (!clip) return;
    // Past 10000 entries the oldest 5000 go at once, so shifting is rare.
    if (history_.size() > 10000) history_.erase(history_.begin(), history_.begin() + 5000);
    history_.push_back({clip->name, volume, frame});
    if (output_) output_->Play(*clip, volume);
}

void Audio::Vibrate(int ms, long long frame)
{
    if (ms <= 0) return;
    if (vibrations_.size() > 10000) vibrations_.erase(vibrations_.begin(), vibrations_.begin() + 5000);
    vibrations_.emplace_back(ms, frame);
    if (output_) output_->Vibrate(ms);
}

} // namespace engine
