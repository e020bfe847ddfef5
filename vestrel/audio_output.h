#pragma once
#include <AL/alc.h>

#include "vestrel/audio_streamer.h"

namespace vestrel {

// Results of opening the output, as the engine logs them at the audio start.
inline constexpr int kAudioStarted = 0;
inline constexpr int kAudioNoDevice = -1;
inline constexpr int kAudioNoContext = -2;

// The process's one OpenAL output: the default device and its context, opened on first need and
// kept until the process ends, with the audio thread that refills the tracks. A machine without
// a sound card is a normal case: the output is then off and everything that plays is silent.
// Main thread only, apart from the streamer's own locking.
class AudioOutput {
 public:
  static AudioOutput& shared();
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Opens the output on the first call; every call returns that first attempt's result.
  int open();
  bool isOpen() const { return context != nullptr; }
  // Whether open has run: OpenAL reads its configuration once, at that first attempt.
  bool hasTriedToOpen() const { return attempted; }
  AudioStreamer& streamer() { return trackStreamer; }

 private:
  AudioOutput() = default;
  int openDevice();

  bool attempted = false;
  int openResult = kAudioNoDevice;
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  AudioStreamer trackStreamer;
};

}  // namespace vestrel
