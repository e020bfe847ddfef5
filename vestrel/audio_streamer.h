#pragma once
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace vestrel {

class AudioTrack;

// The audio thread: every few milliseconds it tops up the queued buffers of each playing track,
// so that decoding never runs in a frame and a track never runs dry. Started with the first track.
class AudioStreamer {
 public:
  AudioStreamer() = default;
  ~AudioStreamer();
  AudioStreamer(const AudioStreamer&) = delete;
  AudioStreamer& operator=(const AudioStreamer&) = delete;

  void add(AudioTrack* track);
  // Once this returns, the audio thread no longer touches the track.
  void remove(AudioTrack* track);
  // Ends the audio thread; tracks added later are not refilled.
  void stop();

 private:
  void run();

  std::mutex mutex;  // guards tracks and stopping; held for a whole refill pass
  std::condition_variable wake;
  std::vector<AudioTrack*> tracks;
  bool stopping = false;
  std::thread thread;
};

}  // namespace vestrel
