#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vestrel/audio_effects.h"
#include "vestrel/audio_track.h"

namespace vestrel {

// The engine's sound output: fire-and-forget sounds under a master volume, and named looping
// tracks with volumes of their own that the master volume leaves alone. Main thread only.
class Audio {
 public:
  Audio() = default;
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // Starts the sound engine on the audio output; returns 0 on success, else the failure's code
  // (kAudioNoDevice, kAudioNoContext). Tracks do not wait for it.
  int start();

  // Plays the file once at the master volume; nothing before a successful start.
  void playSound(const std::string& path);
  // Starts the file from its beginning as the looping track of this name at volume 1,
  // replacing (and releasing) a track of the same name.
  void playTrack(const std::string& path, const std::string& name);
  void stopTrack(const std::string& name);
  // Sets a track's volume; a volume outside 0 to 1 or a name without a track changes nothing.
  void setTrackVolume(float volume, const std::string& name);
  // Negative volumes count as 0; nothing before a successful start.
  void setMasterVolume(float volume);
  // 0 until a successful start, then 1 until set.
  float getMasterVolume() const { return masterVolume; }

  // The names that have a track, in name order.
  std::vector<std::string> trackNames() const;
  // The track of a name, or null.
  const AudioTrack* findTrack(const std::string& name) const;
  // Fire-and-forget sounds not yet reclaimed.
  size_t soundsPlaying() const { return effects.activeCount(); }

 private:
  // Opens the file and gives it a source on the output; null (after the console line) on failure.
  std::unique_ptr<AudioTrack> openTrack(const std::string& path);

  bool started = false;
  float masterVolume = 0.0f;
  AudioEffects effects;
  std::map<std::string, std::unique_ptr<AudioTrack>> tracks;
};

// The engine's audio, reached through the engine singleton.
void playSound(std::string path);
void playTrack(std::string path, std::string name);
void stopTrack(std::string name);
void setTrackVolume(float volume, std::string name);
void setMasterVolume(float volume);
float getMasterVolume();

}  // namespace vestrel
