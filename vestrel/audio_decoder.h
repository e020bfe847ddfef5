#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

typedef struct sf_private_tag SNDFILE;

namespace vestrel {

// An open sound file (WAV, MP3 and whatever else libsndfile reads), delivered as 16-bit
// interleaved frames at the file's own channel count and sample rate.
class AudioDecoder {
 public:
  // Opens the file; null when it is missing or cannot be decoded.
  static std::unique_ptr<AudioDecoder> open(const std::string& path);
  ~AudioDecoder();
  AudioDecoder(const AudioDecoder&) = delete;
  AudioDecoder& operator=(const AudioDecoder&) = delete;

  int channels() const { return channelCount; }
  int sampleRate() const { return rate; }

  // Fills exactly frameCount frames, going on from the first frame after the last one, so that
  // a track loops without a gap. A file that yields no frames at all fills silence.
  void readLooping(int16_t* out, int64_t frameCount);
  // Every remaining frame of the file.
  std::vector<int16_t> readAll();

 private:
  AudioDecoder(SNDFILE* file, int channels, int sampleRate);

  SNDFILE* file;
  int channelCount;
  int rate;
};

}  // namespace vestrel
