#pragma once
#include <AL/al.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "vestrel/audio_decoder.h"

namespace vestrel {

class AudioStreamer;

// One named looping track: its decoder, and, while there is an audio output, an OpenAL source
// fed by a short queue of buffers that the audio thread refills from the decoder. Without an
// output the track keeps its state (playing, volume) and is silent.
class AudioTrack {
 public:
  explicit AudioTrack(std::unique_ptr<AudioDecoder> decoder);
  // Leaves the audio thread first, then frees the source and buffers, then closes the decoder.
  ~AudioTrack();
  AudioTrack(const AudioTrack&) = delete;
  AudioTrack& operator=(const AudioTrack&) = delete;

  // Makes the source and buffers for the decoder's format; false when the output refuses them.
  bool attachOutput(AudioStreamer& streamer);
  // Starts playing from the decoder's current position (the file's start for a new track).
  void play();
  // Stops for good: the decoder stays where it was, the track can only be replaced.
  void stop();
  void setVolume(float volume);

  bool isPlaying() const;
  float volume() const;
  // Whether the output is really playing the track's source right now.
  bool isSounding() const;
  // The gain the output mixes the track at: the listener's gain times the source's; 0 without an
  // output.
  float outputGain() const;

  // Called with the interleaved frames of each buffer as it is queued, in queue order, on the
  // thread that queues it (the audio thread, for refills): what the output is given to play,
  // whatever it makes of it in real time. Set before play.
  using QueueWatcher = std::function<void(const std::vector<int16_t>& frames)>;
  void watchQueue(QueueWatcher watcher);

  // Unqueues the buffers already played, fills them from the decoder and queues them again;
  // restarts the source should it have run dry. Called by the audio thread.
  void refill();

 private:
  static constexpr int kBufferCount = 4;
  static constexpr int64_t kBufferFrames = 8192;

  void fillAndQueue(ALuint buffer);

  mutable std::mutex mutex;  // between the main thread and the audio thread
  std::unique_ptr<AudioDecoder> decoder;
  ALenum format = 0;
  ALuint source = 0;
  std::array<ALuint, kBufferCount> buffers{};
  std::vector<int16_t> scratch;
  AudioStreamer* streamer = nullptr;
  bool playing = false;
  float gain = 1.0f;
  QueueWatcher queueWatcher;
};

}  // namespace vestrel
