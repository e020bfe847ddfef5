#include "vestrel/audio_streamer.h"

#include <algorithm>
#include <chrono>

#include "vestrel/audio_track.h"

namespace vestrel {

namespace {

// Far below the length of a track's queue, so a busy machine still never lets it run dry.
constexpr std::chrono::milliseconds kRefillInterval{10};

}  // namespace

AudioStreamer::~AudioStreamer() { stop(); }

void AudioStreamer::add(AudioTrack* track) {
  std::lock_guard<std::mutex> lock(mutex);
  if (stopping) return;
  tracks.push_back(track);
  if (!thread.joinable()) thread = std::thread(&AudioStreamer::run, this);
}

void AudioStreamer::remove(AudioTrack* track) {
  std::lock_guard<std::mutex> lock(mutex);
  tracks.erase(std::remove(tracks.begin(), tracks.end(), track), tracks.end());
}

void AudioStreamer::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    stopping = true;
  }
  wake.notify_all();
  if (thread.joinable()) thread.join();
}

void AudioStreamer::run() {
  std::unique_lock<std::mutex> lock(mutex);
  while (!stopping) {
    for (AudioTrack* track : tracks) track->refill();
    wake.wait_for(lock, kRefillInterval, [this] { return stopping; });
  }
}

}  // namespace vestrel
