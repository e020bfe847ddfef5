#include "vestrel/audio_effects.h"

#include <algorithm>

#include "vestrel/audio_decoder.h"

namespace vestrel {

namespace {

// Source gains above 1 are cut to the source's maximum gain, which is 1 unless raised.
void applyGain(ALuint source, float gain) {
  alSourcef(source, AL_MAX_GAIN, std::max(1.0f, gain));
  alSourcef(source, AL_GAIN, gain);
}

// A buffer holding the whole file; 0 when it cannot be decoded or OpenAL refuses it.
ALuint decodeIntoBuffer(const std::string& path) {
  std::unique_ptr<AudioDecoder> decoder = AudioDecoder::open(path);
  if (!decoder || decoder->channels() > 2) return 0;
  std::vector<int16_t> samples = decoder->readAll();
  if (samples.empty()) return 0;
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  if (!buffer) return 0;
  alBufferData(buffer, decoder->channels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, samples.data(),
               static_cast<ALsizei>(samples.size() * sizeof(int16_t)), decoder->sampleRate());
  // A refused upload leaves the buffer empty (alGetError is shared with the audio thread).
  ALint size = 0;
  alGetBufferi(buffer, AL_SIZE, &size);
  if (size > 0) return buffer;
  alDeleteBuffers(1, &buffer);
  return 0;
}

}  // namespace

AudioEffects::~AudioEffects() {
  for (ALuint source : sources) alSourceStop(source);
  if (!sources.empty()) alDeleteSources(static_cast<ALsizei>(sources.size()), sources.data());
  for (const auto& [path, buffer] : buffers)
    if (buffer) alDeleteBuffers(1, &buffer);
}

void AudioEffects::play(const std::string& path, float gain) {
  reclaimFinished();
  ALuint buffer = bufferFor(path);
  if (!buffer) return;
  if (sources.size() >= kMaxSounds) cutOldest();
  ALuint source = 0;
  alGenSources(1, &source);
  if (!source) return;  // every source in use: this sound is dropped
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  applyGain(source, gain);
  alSourcePlay(source);
  sources.push_back(source);
}

void AudioEffects::setGain(float gain) {
  for (ALuint source : sources) applyGain(source, gain);
}

ALuint AudioEffects::bufferFor(const std::string& path) {
  auto found = buffers.find(path);
  if (found != buffers.end()) return found->second;
  ALuint buffer = decodeIntoBuffer(path);
  buffers.emplace(path, buffer);
  return buffer;
}

void AudioEffects::reclaimFinished() {
  auto finished = std::stable_partition(sources.begin(), sources.end(), [](ALuint source) {
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_INITIAL;
  });
  for (auto it = finished; it != sources.end(); ++it) alDeleteSources(1, &*it);
  sources.erase(finished, sources.end());
}

void AudioEffects::cutOldest() {
  alSourceStop(sources.front());
  alDeleteSources(1, &sources.front());
  sources.erase(sources.begin());
}

}  // namespace vestrel
