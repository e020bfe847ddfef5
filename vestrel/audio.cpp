/*
 * Drives the engine's sound output. start opens the shared audio output once and only then lets
 * fire-and-forget sounds through the effects player at the master volume. Named tracks do not wait
 * for start: each is decoded from its file, attached to the shared output's streamer when that
 * output opens, and kept in a map by name, where later calls find it. The free functions at the
 * end reach this object through the engine singleton.
 */
#include "vestrel/audio.h"

#include <algorithm>
#include <cstdio>

#include "vestrel/audio_output.h"
#include "vestrel/vestrel.h"

namespace vestrel {

int Audio::start() {
  // A second call returns success without opening the output again or resetting the master volume.
  if (started) return kAudioStarted;
  int result = AudioOutput::shared().open();
  if (result == kAudioStarted) {
    started = true;
    // The master volume becomes 1 only here, so it reads 0 until a start succeeds.
    masterVolume = 1.0f;
  }
  return result;
}

void Audio::playSound(const std::string& path) {
  if (started) effects.play(path, masterVolume);
}

void Audio::playTrack(const std::string& path, const std::string& name) {
  // The old track goes first, so that its source has stopped before the file is opened anew.
  tracks.erase(name);
  std::unique_ptr<AudioTrack> track = openTrack(path);
  // A file that cannot be opened leaves no track under the name, because the old one was erased
  // above.
  if (!track) return;
  track->play();
  tracks.emplace(name, std::move(track));
}

std::unique_ptr<AudioTrack> Audio::openTrack(const std::string& path) {
  std::unique_ptr<AudioDecoder> decoder = AudioDecoder::open(path);
  if (!decoder) {
    std::printf("Failed to initialize decoder for file: %s\n", path.c_str());
    std::fflush(stdout);
    return nullptr;
  }
  auto track = std::make_unique<AudioTrack>(std::move(decoder));
  // Tracks do not wait for the start; with no output at all a track is silent, not an error.
  AudioOutput& output = AudioOutput::shared();
  if (output.open() == kAudioStarted && !track->attachOutput(output.streamer())) {
    std::fprintf(stderr, "Failed to initialize playback device.\n");
    return nullptr;
  }
  return track;
}

void Audio::stopTrack(const std::string& name) {
  auto found = tracks.find(name);
  if (found != tracks.end()) found->second->stop();
}

void Audio::setTrackVolume(float volume, const std::string& name) {
  auto found = tracks.find(name);
  // The negated range test also rejects NaN, since every comparison with NaN is false.
  if (found == tracks.end() || !(volume >= 0.0f && volume <= 1.0f)) return;
  found->second->setVolume(volume);
}

void Audio::setMasterVolume(float volume) {
  if (!started) return;
  // Only the lower bound is enforced here: -0.5 becomes 0, while 1.5 is kept as it is.
  masterVolume = std::max(0.0f, volume);
  effects.setGain(masterVolume);
}

std::vector<std::string> Audio::trackNames() const {
  std::vector<std::string> names;
  for (const auto& [name, track] : tracks) names.push_back(name);
  return names;
}

const AudioTrack* Audio::findTrack(const std::string& name) const {
  auto found = tracks.find(name);
  return found == tracks.end() ? nullptr : found->second.get();
}

// Each free function goes through Engine::instance().audio, so the engine must have created its
// audio first.
void playSound(std::string path) { Engine::instance().audio->playSound(path); }

void playTrack(std::string path, std::string name) { Engine::instance().audio->playTrack(path, name); }

void stopTrack(std::string name) { Engine::instance().audio->stopTrack(name); }

void setTrackVolume(float volume, std::string name) { Engine::instance().audio->setTrackVolume(volume, name); }

void setMasterVolume(float volume) { Engine::instance().audio->setMasterVolume(volume); }

float getMasterVolume() { return Engine::instance().audio->getMasterVolume(); }

}  // namespace vestrel
