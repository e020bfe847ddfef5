/*
 * Wraps one decoder in an OpenAL source fed by 4 buffers of 8192 frames each. attachOutput creates
 * the source and buffers. play primes every buffer and registers the track with the streamer,
 * whose thread then calls refill to recycle the buffers already played. One mutex serialises that
 * thread with the main-thread setters. Until attachOutput succeeds, source stays 0 and every
 * OpenAL call is skipped, so the track only records playing and gain.
 */
#include "vestrel/audio_track.h"

#include "vestrel/audio_streamer.h"

namespace vestrel {

namespace {

// The 16-bit OpenAL format for a channel count; 0 when OpenAL has none.
ALenum formatForChannels(int channels) {
  if (channels == 1) return AL_FORMAT_MONO16;
  if (channels == 2) return AL_FORMAT_STEREO16;
  return 0;
}

}  // namespace

AudioTrack::AudioTrack(std::unique_ptr<AudioDecoder> decoder) : decoder(std::move(decoder)) {}

AudioTrack::~AudioTrack() {
  if (streamer) streamer->remove(this);
  if (!source) return;
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, 0);
  alDeleteSources(1, &source);
  alDeleteBuffers(kBufferCount, buffers.data());
}

bool AudioTrack::attachOutput(AudioStreamer& audioThread) {
  format = formatForChannels(decoder->channels());
  if (!format) return false;
  // Failures are read from the names left at 0, not from alGetError, which the audio thread
  // shares and may have set for a call of its own.
  alGenBuffers(kBufferCount, buffers.data());
  // buffers starts zero-filled, so a 0 left in the last slot shows that generation failed.
  if (buffers.back() == 0) return false;
  alGenSources(1, &source);
  if (source == 0) {
    alDeleteBuffers(kBufferCount, buffers.data());
    buffers.fill(0);
    return false;
  }
  // A track is background sound: it stays where the listener is.
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  // This holds one buffer of interleaved samples: 8192 frames times 2 channels gives 16384 int16_t
  // for stereo.
  scratch.resize(static_cast<size_t>(kBufferFrames * decoder->channels()));
  streamer = &audioThread;
  return true;
}

void AudioTrack::play() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    playing = true;
    // A track without a source returns here, still inside the lock, so it never reaches the
    // streamer.
    if (!source) return;
    alSourcef(source, AL_GAIN, gain);
    for (ALuint buffer : buffers) fillAndQueue(buffer);
    alSourcePlay(source);
  }
  // The track is added only after its own lock is released. The streamer's thread holds the
  // streamer mutex while refill takes this one, so holding both in the other order here could
  // deadlock.
  streamer->add(this);
}

void AudioTrack::stop() {
  std::lock_guard<std::mutex> lock(mutex);
  playing = false;
  if (source) alSourceStop(source);
}

void AudioTrack::setVolume(float volume) {
  std::lock_guard<std::mutex> lock(mutex);
  gain = volume;
  if (source) alSourcef(source, AL_GAIN, gain);
}

bool AudioTrack::isPlaying() const {
  std::lock_guard<std::mutex> lock(mutex);
  return playing;
}

float AudioTrack::volume() const {
  std::lock_guard<std::mutex> lock(mutex);
  return gain;
}

bool AudioTrack::isSounding() const {
  std::lock_guard<std::mutex> lock(mutex);
  if (!source) return false;
  ALint state = 0;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

float AudioTrack::outputGain() const {
  std::lock_guard<std::mutex> lock(mutex);
  if (!source) return 0.0f;
  ALfloat listenerGain = 0.0f;
  ALfloat sourceGain = 0.0f;
  alGetListenerf(AL_GAIN, &listenerGain);
  alGetSourcef(source, AL_GAIN, &sourceGain);
  return listenerGain * sourceGain;
}

void AudioTrack::watchQueue(QueueWatcher watcher) {
  std::lock_guard<std::mutex> lock(mutex);
  queueWatcher = std::move(watcher);
}

void AudioTrack::refill() {
  std::lock_guard<std::mutex> lock(mutex);
  if (!playing || !source) return;
  ALint processed = 0;
  alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
  for (; processed > 0; --processed) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(source, 1, &buffer);
    fillAndQueue(buffer);
  }
  ALint state = 0;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  // A source that has played every queued buffer stops by itself, so it is restarted once buffers
  // are queued again.
  if (state != AL_PLAYING) alSourcePlay(source);
}

void AudioTrack::fillAndQueue(ALuint buffer) {
  decoder->readLooping(scratch.data(), kBufferFrames);
  alBufferData(buffer, format, scratch.data(), static_cast<ALsizei>(scratch.size() * sizeof(int16_t)),
               decoder->sampleRate());
  alSourceQueueBuffers(source, 1, &buffer);
  if (queueWatcher) queueWatcher(scratch);
}

}  // namespace vestrel
