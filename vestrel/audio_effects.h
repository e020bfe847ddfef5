#pragma once
#include <AL/al.h>

#include <map>
#include <string>
#include <vector>

namespace vestrel {

// Fire-and-forget sounds: each file is decoded once into a buffer kept by path, each play gets a
// source of its own, and sources that have finished are reclaimed. Needs an open audio output.
class AudioEffects {
 public:
  // Sounds that may play at once; beyond it the oldest is cut off. Well under OpenAL Soft's
  // 256 sources, so that a burst of effects never leaves a track without one.
  static constexpr size_t kMaxSounds = 64;

  AudioEffects() = default;
  ~AudioEffects();
  AudioEffects(const AudioEffects&) = delete;
  AudioEffects& operator=(const AudioEffects&) = delete;

  // Plays the file once at the gain; a file that cannot be decoded plays nothing, silently.
  void play(const std::string& path, float gain);
  // Applies the gain to every sound still playing.
  void setGain(float gain);
  // Sounds started and not yet found finished.
  size_t activeCount() const { return sources.size(); }

 private:
  // The cached buffer of the file, decoding it on first use; 0 when it cannot be decoded.
  ALuint bufferFor(const std::string& path);
  void reclaimFinished();
  void cutOldest();

  std::map<std::string, ALuint> buffers;
  std::vector<ALuint> sources;  // oldest first
};

}  // namespace vestrel
