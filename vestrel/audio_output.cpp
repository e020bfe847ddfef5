/*
 * Keeps one function-local AudioOutput for the whole process. open tries the default OpenAL device
 * only once and caches that result. The destructor stops the streamer thread before it releases
 * the context and the device. A failed open leaves both handles null, so isOpen stays false and
 * the destructor makes no OpenAL calls.
 */
#include "vestrel/audio_output.h"

#include "vestrel/log.h"

namespace vestrel {

AudioOutput& AudioOutput::shared() {
  static AudioOutput output;
  return output;
}

// The audio thread still reads the context while it runs, so it ends before the context goes.
AudioOutput::~AudioOutput() {
  trackStreamer.stop();
  if (!context) return;
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context);
  alcCloseDevice(device);
}

int AudioOutput::open() {
  if (!attempted) {
    attempted = true;
    openResult = openDevice();
    if (openResult != kAudioStarted)
      log("No audio output could be opened; sounds and tracks stay silent.", kYellow, -1);
  }
  return openResult;
}

int AudioOutput::openDevice() {
  device = alcOpenDevice(nullptr);
  if (!device) return kAudioNoDevice;
  context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    // A context that was created but could not be made current is destroyed before the device is
    // closed.
    if (context) alcDestroyContext(context);
    context = nullptr;
    alcCloseDevice(device);
    device = nullptr;
    return kAudioNoContext;
  }
  return kAudioStarted;
}

}  // namespace vestrel
