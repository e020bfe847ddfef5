#include "vestrel/audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/test_support.h"
#include "vestrel/audio_decoder.h"
#include "vestrel/audio_output.h"
#include "vestrel/audio_track.h"
#include "vestrel/vestrel.h"

namespace {

using std::chrono::milliseconds;

constexpr int kRate = 44100;
// 441 Hz repeats every 100 frames, so a file of whole periods loops into itself without a click.
constexpr double kToneHz = 441.0;
constexpr int kToneFrames = 10000;  // about 0.23 s
constexpr float kToneAmplitude = 0.5f;
// How far a 96 kbit/s MP3 of the tone, decoded, may stray from it (of 32767; 834 seen).
constexpr int kMp3Tolerance = 1200;
// OpenAL reads its configuration at the first attempt to open the output, once per process.
constexpr const char* kOwnProcess = "needs a process of its own, as ctest runs each test";

void putLittleEndian(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Frame i of the tone.
int16_t toneSample(int i) {
  return static_cast<int16_t>(std::lround(kToneAmplitude * std::sin(2.0 * M_PI * kToneHz * i / kRate) * 32767.0));
}

// A 16-bit mono WAV holding a sine tone.
std::string toneWav(int frames) {
  std::string data;
  for (int i = 0; i < frames; ++i) putLittleEndian(data, static_cast<uint16_t>(toneSample(i)), 2);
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
// What a track gives the output: every buffer it queues, recorded as it is queued. The output plays
// them in real time, and a busy machine can keep it from mixing for a while; what the track queued,
// and in which order, is the track's own doing, whatever the output made of it meanwhile.

// The samples a track has queued so far, in queue order.
class QueueRecording {
 public:
  vestrel::AudioTrack::QueueWatcher watcher() {
    return [this](const std::vector<int16_t>& frames) {
      std::lock_guard<std::mutex> lock(mutex);
      samples.insert(samples.end(), frames.begin(), frames.end());
      ++buffers;
      queued.notify_all();
    };
  }

  // The samples once `count` buffers have been queued. The audio thread refills a buffer once the
  // output has played it, so this waits for as long as the machine needs; ctest ends a hung run.
  std::vector<int16_t> once(int count) {
    std::unique_lock<std::mutex> lock(mutex);
    queued.wait(lock, [&] { return buffers >= count; });
    return samples;
  }

 private:
  std::mutex mutex;
  std::condition_variable queued;
  std::vector<int16_t> samples;
  int buffers = 0;
};

// The first frame at which the samples are not the tone of a file of `fileFrames` over and over,
// frame for frame, each loop the same as the one before and each frame within `tolerance` of the
// tone; the samples' size when there is none.
size_t firstFrameOffTheLoop(const std::vector<int16_t>& samples, int fileFrames, int tolerance) {
  for (size_t i = 0; i < samples.size(); ++i) {
    const bool sameAsLastLoop = i < size_t(fileFrames) || samples[i] == samples[i - size_t(fileFrames)];
    if (!sameAsLastLoop || std::abs(samples[i] - toneSample(int(i % size_t(fileFrames)))) > tolerance) return i;
  }
  return samples.size();
}

class TrackQueueTest : public AudioTest {
 protected:
  // Plays the file as a track until the audio thread has refilled buffers eight times after the
  // four that play queues, far past the file's end, and checks that what was queued is the file's
  // tone, loop after loop, with not a frame missing or added at the loop.
  void expectQueuedLoopsWithoutGap(const std::string& path, int fileFrames, int tolerance) {
    SCOPED_TRACE(path);
    if (!outputAvailable()) GTEST_SKIP() << "no audio output in this process";
    QueueRecording recording;  // outlives the track, which the audio thread leaves as it goes
    std::unique_ptr<vestrel::AudioDecoder> decoder = vestrel::AudioDecoder::open(path);
    ASSERT_NE(decoder, nullptr);
    ASSERT_EQ(decoder->channels(), 1);
    vestrel::AudioTrack track(std::move(decoder));
    ASSERT_TRUE(track.attachOutput(vestrel::AudioOutput::shared().streamer()));
    track.watchQueue(recording.watcher());
    track.play();
    const std::vector<int16_t> queued = recording.once(12);
    ASSERT_GT(queued.size(), size_t(5 * fileFrames));
    const size_t off = firstFrameOffTheLoop(queued, fileFrames, tolerance);
    if (off == queued.size()) return;
    const size_t loop = off / size_t(fileFrames);
    const size_t frame = off % size_t(fileFrames);
    ADD_FAILURE() << "queued frame " << off << " (frame " << frame << " of loop " << loop << ") is " << queued[off]
                  << "; the loop before has " << (loop > 0 ? std::to_string(queued[off - size_t(fileFrames)]) : "none")
                  << " there, the tone " << toneSample(int(frame));
  }
};

// The audio thread keeps the queue filled long past the file's end. A file shorter than a buffer
// loops many times within each, one longer than a buffer across the buffers' seams; both are the
// samples as written.
TEST_F(TrackQueueTest, WavTrackLoopsWithoutGap) {
  const struct {
    const char* path;
    int frames;
  } cases[] = {{"blip.wav", 441}, {"tone.wav", kToneFrames}};
  for (const auto& c : cases) expectQueuedLoopsWithoutGap(c.path, c.frames, 0);
}

// An MP3 made by lame decodes to as many frames as the WAV it was made from (the decoder drops
// the encoder's padding), close to the tone but not equal to it.
TEST_F(TrackQueueTest, Mp3TrackLoopsWithoutGap) {
  if (std::system("command -v lame >/dev/null 2>&1") != 0) GTEST_SKIP() << "lame is not installed";
  ASSERT_EQ(std::system("lame --quiet -b 96 tone.wav tone.mp3"), 0);
  expectQueuedLoopsWithoutGap("tone.mp3", kToneFrames, kMp3Tolerance);
}

// The master volume is the effects' alone: the output mixes a track at the track's own volume.
TEST_F(AudioTest, TrackPlaysAtItsOwnVolumeWhateverTheMasterVolume) {
  if (audio.start() != vestrel::kAudioStarted) GTEST_SKIP() << "no audio output in this process";
  audio.playTrack("tone.wav", "tone");
  const vestrel::AudioTrack* track = audio.findTrack("tone");
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(track->outputGain(), 1.0f);
  const struct {
    float master;
    float track;
  } cases[] = {{0.0f, 1.0f}, {0.5f, 0.3f}, {1.0f, 0.0f}, {0.0f, 0.8f}, {2.0f, 0.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "master " << c.master << ", track " << c.track);
    audio.setMasterVolume(c.master);
    audio.setTrackVolume(c.track, "tone");
    EXPECT_FLOAT_EQ(track->outputGain(), c.track);
  }
}

}  // namespace
