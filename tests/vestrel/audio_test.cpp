#include "vestrel/audio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/test_support.h"
#include "vestrel/audio_output.h"
#include "vestrel/vestrel.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr int kRate = 44100;
// 441 Hz repeats every 100 frames, so a file of whole periods loops into itself without a click.
constexpr double kToneHz = 441.0;
constexpr int kToneFrames = 10000;  // about 0.23 s
constexpr float kToneAmplitude = 0.5f;
// OpenAL reads its configuration at the first attempt to open the output, once per process.
constexpr const char* kOwnProcess = "needs a process of its own, as ctest runs each test";

void putLittleEndian(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A 16-bit mono WAV holding a sine tone.
std::string toneWav(int frames, float amplitude = kToneAmplitude) {
  std::string data;
  for (int i = 0; i < frames; ++i) {
    double sample = amplitude * std::sin(2.0 * M_PI * kToneHz * i / kRate);
    putLittleEndian(data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(sample * 32767.0))), 2);
  }
  std::string wav = "RIFF";
  putLittleEndian(wav, static_cast<uint32_t>(36 + data.size()), 4);
  wav += "WAVEfmt ";
  putLittleEndian(wav, 16, 4);
  putLittleEndian(wav, 1, 2);  // PCM
  putLittleEndian(wav, 1, 2);  // mono
  putLittleEndian(wav, kRate, 4);
  putLittleEndian(wav, kRate * 2, 4);
  putLittleEndian(wav, 2, 2);
  putLittleEndian(wav, 16, 2);
  wav += "data";
  putLittleEndian(wav, static_cast<uint32_t>(data.size()), 4);
  return wav + data;
}

class AudioTest : public caves_test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    writeFile("tone.wav", toneWav(kToneFrames));
    writeFile("other.wav", toneWav(kToneFrames / 2));
    writeFile("blip.wav", toneWav(441));
  }

  // Whether this process has a working output (OpenAL Soft's null output under ctest).
  bool outputAvailable() { return vestrel::AudioOutput::shared().open() == vestrel::kAudioStarted; }

  vestrel::Audio audio;
};

TEST_F(AudioTest, PlayTrackListsTheNameAtFullVolume) {
  audio.playTrack("tone.wav", "rain");
  audio.playTrack("other.wav", "ambient_day");
  EXPECT_EQ(audio.trackNames(), (std::vector<std::string>{"ambient_day", "rain"}));
  for (const char* name : {"ambient_day", "rain"}) {
    const vestrel::AudioTrack* track = audio.findTrack(name);
    ASSERT_NE(track, nullptr) << name;
    EXPECT_TRUE(track->isPlaying()) << name;
    EXPECT_EQ(track->volume(), 1.0f) << name;
    EXPECT_EQ(track->isSounding(), outputAvailable()) << name;
  }
}

TEST_F(AudioTest, ReplacingATrackStartsAnewAtFullVolume) {
  audio.playTrack("tone.wav", "rain");
  audio.setTrackVolume(0.3f, "rain");
  audio.stopTrack("rain");
  audio.playTrack("other.wav", "rain");
  EXPECT_EQ(audio.trackNames(), std::vector<std::string>{"rain"});
  const vestrel::AudioTrack* track = audio.findTrack("rain");
  ASSERT_NE(track, nullptr);
  EXPECT_TRUE(track->isPlaying());
  EXPECT_EQ(track->volume(), 1.0f);
}

// Missing, empty or not audio at all: one line on standard output and no track of that name,
// whatever played under it before; later calls with the name do nothing. (The MP3 decoder may
// add notes of its own on standard error.)
TEST_F(AudioTest, UndecodableFileIsReportedAndLeavesNoTrack) {
  writeFile("empty.wav", "");
  writeFile("text.mp3", "this is not a sound file\n");
  for (const char* path : {"missing.wav", "empty.wav", "text.mp3"}) {
    SCOPED_TRACE(path);
    audio.playTrack("tone.wav", "rain");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    audio.playTrack(path, "rain");
    audio.stopTrack("rain");
    audio.setTrackVolume(0.5f, "rain");
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("Failed to initialize decoder for file: ") + path + "\n");
    EXPECT_EQ(errors.find("Failed to initialize playback device."), std::string::npos);
    EXPECT_TRUE(audio.trackNames().empty());
  }
}

TEST_F(AudioTest, StoppedTrackStaysListedAndSilent) {
  audio.playTrack("tone.wav", "ambient_cave");
  audio.stopTrack("ambient_cave");
  audio.stopTrack("no_such_track");
  audio.setTrackVolume(0.4f, "ambient_cave");
  const vestrel::AudioTrack* track = audio.findTrack("ambient_cave");
  ASSERT_NE(track, nullptr);
  EXPECT_FALSE(track->isPlaying());
  EXPECT_FALSE(track->isSounding());
  EXPECT_EQ(track->volume(), 0.4f);
  // The audio thread must not start it again.
  std::this_thread::sleep_for(milliseconds(50));
  EXPECT_FALSE(track->isSounding());
  EXPECT_EQ(audio.trackNames(), std::vector<std::string>{"ambient_cave"});
}

TEST_F(AudioTest, TrackVolumeOutsideZeroToOneChangesNothing) {
  struct Case {
    float volume;
    float expected;
  };
  const Case cases[] = {{1.5f, 0.6f}, {-0.1f, 0.6f}, {NAN, 0.6f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.25f, 0.25f}};
  audio.playTrack("tone.wav", "rain");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volume);
    audio.setTrackVolume(0.6f, "rain");
    audio.setTrackVolume(c.volume, "rain");
    EXPECT_EQ(audio.findTrack("rain")->volume(), c.expected);
    // Silenced is not stopped.
    EXPECT_TRUE(audio.findTrack("rain")->isPlaying());
  }
  audio.setTrackVolume(0.5f, "no_such_track");
  EXPECT_EQ(audio.trackNames(), std::vector<std::string>{"rain"});
}

TEST_F(AudioTest, MasterVolumeStartsAtZeroAndLeavesTracksAlone) {
  audio.setMasterVolume(0.5f);
  EXPECT_EQ(audio.getMasterVolume(), 0.0f);
  if (audio.start() != vestrel::kAudioStarted) GTEST_SKIP() << "no audio output in this process";
  EXPECT_EQ(audio.getMasterVolume(), 1.0f);
  audio.playTrack("tone.wav", "rain");
  audio.setTrackVolume(0.8f, "rain");
  const float cases[][2] = {{-2.0f, 0.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {1.0f, 1.0f}};
  for (const auto& c : cases) {
    audio.setMasterVolume(c[0]);
    EXPECT_EQ(audio.getMasterVolume(), c[1]) << c[0];
    EXPECT_EQ(audio.findTrack("rain")->volume(), 0.8f);
  }
}

// Finished fire-and-forget sounds give their sources back; a file that cannot be read plays nothing.
TEST_F(AudioTest, FinishedSoundsAreReclaimed) {
  audio.playSound("blip.wav");
  EXPECT_EQ(audio.soundsPlaying(), 0u) << "nothing plays before the start";
  if (audio.start() != vestrel::kAudioStarted) GTEST_SKIP() << "no audio output in this process";
  for (int i = 0; i < 3; ++i) audio.playSound("blip.wav");
  EXPECT_EQ(audio.soundsPlaying(), 3u);
  // The output plays the 10 ms sounds in real time: each play of the unreadable file reclaims
  // what has finished, until none is left (or two minutes have gone, when the output has hung).
  testing::internal::CaptureStdout();
  for (int tries = 0; tries < 6000 && audio.soundsPlaying() > 0; ++tries) {
    std::this_thread::sleep_for(milliseconds(20));
    audio.playSound("missing.wav");
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(audio.soundsPlaying(), 0u);
  audio.playSound("blip.wav");
  EXPECT_EQ(audio.soundsPlaying(), 1u);
}

// A burst of effects cuts the oldest rather than taking every source: tracks still get one.
TEST_F(AudioTest, BurstOfSoundsLeavesSourcesForTracks) {
  if (audio.start() != vestrel::kAudioStarted) GTEST_SKIP() << "no audio output in this process";
  for (int i = 0; i < 300; ++i) audio.playSound("tone.wav");
  EXPECT_EQ(audio.soundsPlaying(), vestrel::AudioEffects::kMaxSounds);
  testing::internal::CaptureStderr();
  audio.playTrack("tone.wav", "rain");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_NE(audio.findTrack("rain"), nullptr);
  EXPECT_TRUE(audio.findTrack("rain")->isSounding());
}

// The audio thread keeps the queue filled: the source is still playing long after the file's end.
TEST_F(AudioTest, TrackKeepsPlayingPastTheFilesEnd) {
  if (!outputAvailable()) GTEST_SKIP() << "no audio output in this process";
  audio.playTrack("blip.wav", "short");
  for (int i = 0; i < 8; ++i) {
    std::this_thread::sleep_for(milliseconds(100));
    EXPECT_TRUE(audio.findTrack("short")->isSounding()) << "after " << (i + 1) * 100 << " ms";
  }
}

TEST_F(AudioTest, FreeFunctionsWorkOnTheEnginesAudio) {
  vestrel::Audio& engineAudio = *vestrel::Engine::instance().audio;
  EXPECT_EQ(vestrel::getMasterVolume(), 0.0f);
  vestrel::playTrack("tone.wav", "free_functions");
  vestrel::setTrackVolume(0.2f, "free_functions");
  vestrel::stopTrack("free_functions");
  const vestrel::AudioTrack* track = engineAudio.findTrack("free_functions");
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(track->volume(), 0.2f);
  EXPECT_FALSE(track->isPlaying());
  vestrel::setMasterVolume(0.5f);
  EXPECT_EQ(vestrel::getMasterVolume(), 0.0f);
  vestrel::playSound("blip.wav");
  EXPECT_EQ(engineAudio.soundsPlaying(), 0u);
}

// A machine with no sound card: the start reports it, tracks keep their state silently, and no
// call prints anything.
TEST_F(AudioTest, NoOutputDeviceIsSilentAndQuiet) {
  if (vestrel::AudioOutput::shared().hasTriedToOpen()) GTEST_SKIP() << kOwnProcess;
  setenv("ALSOFT_DRIVERS", "no_such_backend", 1);
  testing::internal::CaptureStdout();
  int result = audio.start();
  std::string startLog = testing::internal::GetCapturedStdout();
  EXPECT_EQ(result, vestrel::kAudioNoDevice);
  EXPECT_NE(startLog.find("No audio output could be opened"), std::string::npos);

  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  audio.playTrack("tone.wav", "rain");
  audio.setTrackVolume(0.5f, "rain");
  audio.playSound("blip.wav");
  audio.setMasterVolume(0.7f);
  audio.playTrack("other.wav", "ambient_day");
  audio.stopTrack("ambient_day");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(audio.trackNames(), (std::vector<std::string>{"ambient_day", "rain"}));
  EXPECT_TRUE(audio.findTrack("rain")->isPlaying());
  EXPECT_FALSE(audio.findTrack("rain")->isSounding());
  EXPECT_EQ(audio.findTrack("rain")->volume(), 0.5f);
  EXPECT_EQ(audio.getMasterVolume(), 0.0f);
}

// ---------------------------------------------------------------------------------------------
// What the output really plays, recorded by OpenAL Soft's wave writer. The writer must be chosen
// before the first OpenAL call of the process, which ctest's one process per test provides.

// The recorded output: the loudest channel of each frame.
struct Recording {
  int rate = 0;
  std::vector<float> peaks;
};

Recording readRecording(const fs::path& path) {
  std::string bytes = caves_test::readFile(path);
  Recording recording;
  size_t fmt = bytes.find("fmt ");
  size_t data = bytes.find("data");
  if (fmt == std::string::npos || data == std::string::npos) return recording;
  auto read16 = [&](size_t at) { return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8); };
  int channels = read16(fmt + 10);
  recording.rate = int(read16(fmt + 12) | read16(fmt + 14) << 16);
  int bits = read16(fmt + 22);
  size_t frameBytes = size_t(channels) * size_t(bits / 8);
  for (size_t at = data + 8; at + frameBytes <= bytes.size(); at += frameBytes) {
    float peak = 0.0f;
    for (int c = 0; c < channels; ++c) {
      float sample = 0.0f;
      if (bits == 32)
        std::memcpy(&sample, &bytes[at + size_t(c) * 4], 4);
      else
        sample = static_cast<int16_t>(read16(at + size_t(c) * 2)) / 32768.0f;
      peak = std::max(peak, std::abs(sample));
    }
    recording.peaks.push_back(peak);
  }
  return recording;
}

constexpr float kLoud = 0.05f;    // the tone plays at 0.5
constexpr float kSilent = 0.01f;

// The quietest 5 ms window's peak in the frames [from, to).
float quietestPeak(const Recording& recording, size_t from, size_t to) {
  const size_t window = size_t(recording.rate / 200);
  float quietest = 1e9f;
  for (size_t begin = from; begin + window <= to; begin += window) {
    float peak = 0.0f;
    for (size_t i = begin; i < begin + window; ++i) peak = std::max(peak, recording.peaks.at(i));
    quietest = std::min(quietest, peak);
  }
  return quietest;
}

// The first frame at least as loud as `level` from frame `from` on (forward), or the frame after
// the last one that loud (backward); the recording's size when there is none.
size_t firstFrameAtLeast(const Recording& recording, float level, size_t from = 0) {
  for (size_t i = from; i < recording.peaks.size(); ++i)
    if (recording.peaks[i] >= level) return i;
  return recording.peaks.size();
}
size_t afterLastFrameAtLeast(const Recording& recording, float level) {
  size_t end = recording.peaks.size();
  while (end > 0 && recording.peaks[end - 1] < level) --end;
  return end;
}

size_t framesIn(const Recording& recording, double seconds) { return size_t(seconds * recording.rate); }

class WaveOutputTest : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    writeFile("wave.conf", "[general]\ndrivers = wave\n[wave]\nfile = " + (dir / "out.wav").string() + "\n");
    setenv("ALSOFT_CONF", (dir / "wave.conf").c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
  }

  // The recording once `ready` holds for it. The writer renders in real time and appends to the
  // file as it goes, so this waits as long as the machine needs; it gives up only after two
  // minutes, when the output has clearly hung.
  Recording recordingWhen(const std::function<bool(const Recording&)>& ready, const char* awaited) {
    for (int tries = 0; tries < 6000; ++tries) {
      Recording recording = readRecording(dir / "out.wav");
      if (recording.rate > 0 && ready(recording)) return recording;
      std::this_thread::sleep_for(milliseconds(20));
    }
    ADD_FAILURE() << "the output never " << awaited;
    return {};
  }

  // Plays the file as a track well past its length, then drops the master volume (the track must
  // not change), then silences the track. Each step waits for a length of rendered output, and
  // the checks count frames of the recording from its first loud one, so that the scheduling of
  // a busy machine cannot move a step into the span of another.
  void expectTrackLoopsAndKeepsItsOwnVolume(const std::string& path) {
    if (vestrel::AudioOutput::shared().hasTriedToOpen()) GTEST_SKIP() << kOwnProcess;
    ASSERT_EQ(audio.start(), vestrel::kAudioStarted);
    ASSERT_TRUE(fs::exists(dir / "out.wav"));
    audio.playTrack(path, "tone");
    Recording recording = recordingWhen(
        [](const Recording& r) { return r.peaks.size() >= firstFrameAtLeast(r, kLoud) + framesIn(r, 0.8); },
        "played 0.8 s of the track");
    if (HasFailure()) return;
    const size_t onset = firstFrameAtLeast(recording, kLoud);
    // Frames already recorded were mixed before the call: from here on the master volume is 0.
    const size_t masterDropped = recording.peaks.size();
    audio.setMasterVolume(0.0f);
    recording = recordingWhen([&](const Recording& r) { return r.peaks.size() >= masterDropped + framesIn(r, 0.4); },
                              "played 0.4 s at the master volume of 0");
    if (HasFailure()) return;
    const size_t trackSilenced = recording.peaks.size();
    audio.setTrackVolume(0.0f, "tone");
    // Silent for 0.3 s after the last loud frame, which comes at or after the call.
    recording = recordingWhen(
        [&](const Recording& r) {
          const size_t silentFrom = std::max(afterLastFrameAtLeast(r, kSilent), trackSilenced);
          return r.peaks.size() >= silentFrom + framesIn(r, 0.3);
        },
        "fell silent for 0.3 s after the track's volume was set to 0");
    if (HasFailure()) return;

    // Five loops of the file and more, with no gap of 5 ms anywhere, at the master volume of 0 too;
    // the wait above found the silence the track's own volume of 0 makes.
    ASSERT_GT(trackSilenced - onset, size_t(5 * kToneFrames));
    EXPECT_GT(quietestPeak(recording, onset, trackSilenced), 0.2f);
  }
};

TEST_F(WaveOutputTest, WavTrackLoopsWithoutGapAndIgnoresMasterVolume) {
  expectTrackLoopsAndKeepsItsOwnVolume("tone.wav");
}

TEST_F(WaveOutputTest, Mp3TrackLoopsWithoutGapAndIgnoresMasterVolume) {
  if (std::system("command -v lame >/dev/null 2>&1") != 0) GTEST_SKIP() << "lame is not installed";
  ASSERT_EQ(std::system("lame --quiet -b 96 tone.wav tone.mp3"), 0);
  expectTrackLoopsAndKeepsItsOwnVolume("tone.mp3");
}

}  // namespace
