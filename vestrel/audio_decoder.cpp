/*
 * Wraps an open libsndfile handle that the decoder owns and closes. open rejects files that report
 * no channels or no sample rate. Reads deliver 16-bit interleaved frames, either endlessly from a
 * looping read or as everything that remains in the file.
 */
#include "vestrel/audio_decoder.h"

#include <sndfile.h>

#include <algorithm>

namespace vestrel {

std::unique_ptr<AudioDecoder> AudioDecoder::open(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return nullptr;
  // The channel count sizes every buffer and steps every output pointer, so a count of zero or
  // less cannot be read from.
  if (info.channels <= 0 || info.samplerate <= 0) {
    sf_close(file);
    return nullptr;
  }
  return std::unique_ptr<AudioDecoder>(new AudioDecoder(file, info.channels, info.samplerate));
}

AudioDecoder::AudioDecoder(SNDFILE* file, int channels, int sampleRate)
    : file(file), channelCount(channels), rate(sampleRate) {}

AudioDecoder::~AudioDecoder() { sf_close(file); }

void AudioDecoder::readLooping(int16_t* out, int64_t frameCount) {
  bool wrappedWithoutData = false;
  while (frameCount > 0) {
    sf_count_t got = sf_readf_short(file, out, frameCount);
    if (got > 0) {
      // Samples are interleaved, so 100 stereo frames move the pointer 200 samples.
      out += got * channelCount;
      frameCount -= got;
      wrappedWithoutData = false;
      continue;
    }
    // At the end: start over from the first frame, unless that too gave nothing.
    if (wrappedWithoutData || sf_seek(file, 0, SEEK_SET) < 0) break;
    // The flag is cleared by any read that gives frames, so the loop stops only after two empty
    // reads with a rewind between them.
    wrappedWithoutData = true;
  }
  // Frames left unfilled after a break become silence; a normal finish leaves frameCount 0 and
  // fills nothing.
  std::fill(out, out + frameCount * channelCount, int16_t(0));
}

std::vector<int16_t> AudioDecoder::readAll() {
  constexpr sf_count_t kChunkFrames = 16384;
  std::vector<int16_t> samples;
  sf_count_t got = 0;
  do {
    size_t used = samples.size();
    // Each pass grows the vector by one chunk, reads into its tail, then shrinks it to the frames
    // actually read.
    samples.resize(used + static_cast<size_t>(kChunkFrames * channelCount));
    got = sf_readf_short(file, samples.data() + used, kChunkFrames);
    // A negative count is treated as 0, which also ends the loop.
    samples.resize(used + static_cast<size_t>(std::max<sf_count_t>(got, 0) * channelCount));
  } while (got > 0);
  return samples;
}

}  // namespace vestrel
