#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "vestrel/audio.h"
#include "vestrel/audio_decoder.h"

namespace fs = std::filesystem;

namespace {

// A 16-bit mono 44.1 kHz WAV of noise-like content, seconds long, written to a temporary file.
fs::path writeTestWav(const std::string& name, double seconds) {
  const uint32_t frames = static_cast<uint32_t>(seconds * 44100);
  fs::path path = fs::temp_directory_path() / name;
  std::ofstream out(path, std::ios::binary);
  auto put = [&out](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  out << "RIFF";
  put(36 + frames * 2, 4);
  out << "WAVEfmt ";
  put(16, 4), put(1, 2), put(1, 2), put(44100, 4), put(88200, 4), put(2, 2), put(16, 2);
  out << "data";
  put(frames * 2, 4);
  for (uint32_t i = 0; i < frames; ++i) put(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.37))), 2);
  return path;
}

// The silent output stands in for a sound card, as on the machines that run the tests.
vestrel::Audio& startedAudio() {
  setenv("ALSOFT_DRIVERS", "null", 0);
  static vestrel::Audio audio;
  audio.start();
  return audio;
}

// A footstep once its file is cached: what a frame pays for playSound.
void BM_PlayCachedSound(benchmark::State& state) {
  vestrel::Audio& audio = startedAudio();
  std::string step = writeTestWav("caves_bench_step.wav", 0.09).string();
  audio.playSound(step);
  for (auto _ : state) audio.playSound(step);
  state.counters["sources"] = static_cast<double>(audio.soundsPlaying());
}
BENCHMARK(BM_PlayCachedSound);

// Decoding a footstep-sized file: what the first playSound of a path pays once.
void BM_DecodeEffect(benchmark::State& state) {
  std::string step = writeTestWav("caves_bench_step.wav", 0.09).string();
  for (auto _ : state) benchmark::DoNotOptimize(vestrel::AudioDecoder::open(step)->readAll());
}
BENCHMARK(BM_DecodeEffect);

// Replacing a three-second track: release the old one, open the file, queue the first buffers.
void BM_ReplaceTrack(benchmark::State& state) {
  vestrel::Audio& audio = startedAudio();
  std::string rain = writeTestWav("caves_bench_rain.wav", 3.0).string();
  for (auto _ : state) audio.playTrack(rain, "rain");
  audio.stopTrack("rain");
}
BENCHMARK(BM_ReplaceTrack)->Unit(benchmark::kMicrosecond);

}  // namespace
