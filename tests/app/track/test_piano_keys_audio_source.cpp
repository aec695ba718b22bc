#include "app/track/piano_keys_audio_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/services/config.h"
#include "tests/support/dw_allocation_counter.h"
#include "tests/support/dw_fake_engine.h"
#include "tests/support/dw_lock_counter.h"
#include "tests/support/dw_message_pump.h"

namespace {

using dwtest::FakeEngine;

constexpr double RATE = 48000.0;
constexpr int BLOCK = 512;

// The fake engine's sample at song position `index`, as the preview writes it.
float Ramp(long long index) { return static_cast<float>(FakeEngine::RampSample(index) / 32768.0); }
// The preview's fades at RATE: 10 ms each.
constexpr int FADE = 480;
// The engine's sample at `index`, `heard` samples into the preview: faded in along a raised cosine over its first
// FADE samples.
float Sung(long long index, int heard) {
  const double rise =
      heard >= FADE ? 1.0 : 0.5 - 0.5 * std::cos(juce::MathConstants<double>::pi * (heard + 1) / (FADE + 1));
  return static_cast<float>(rise * FakeEngine::RampSample(index) / 32768.0);
}

class PianoKeysAudioSourceTest : public testing::Test {
 protected:
  void SetUp() override {
    FakeEngine::Get().Reset();
    Config::GetInstance().SetInitialLyric("");
    voice_file_.getFile().replaceWithText("voice");
    ASSERT_EQ(voice_.Load(voice_file_.getFile().getFullPathName().toStdString(), {}), 0u);
    ASSERT_EQ(analyzer_.Load("en_US", "", ""), 0u);
    source_.prepareToPlay(BLOCK, RATE);
  }
  void TearDown() override { Config::GetInstance().SetInitialLyric(""); }

  // One block of channel `channel` rendered from `start` on; the buffer is filled with `fill` first.
  std::vector<float> Render(int channel = 0, int start = 0, float fill = 0.0f) {
    buffer_.setSize(2, BLOCK);
    for (int c = 0; c < 2; ++c) juce::FloatVectorOperations::fill(buffer_.getWritePointer(c), fill, BLOCK);
    source_.getNextAudioBlock(juce::AudioSourceChannelInfo(&buffer_, start, BLOCK - start));
    return {buffer_.getReadPointer(channel), buffer_.getReadPointer(channel) + BLOCK};
  }

  // Renders `samples` samples of channel 0 block by block.
  std::vector<float> RenderSamples(int samples) {
    std::vector<float> out;
    while (static_cast<int>(out.size()) < samples) {
      const std::vector<float> block = Render();
      out.insert(out.end(), block.begin(), block.end());
    }
    return out;
  }

  // A key of the sung preview pressed on the message thread, whose phrase is prepared at its next message.
  void SingNote(int note, int velocity) {
    source_.SetVoice(voice_, analyzer_, SingerConstants::ENGLISH);
    PressSungKey(note, velocity);
  }
  void PressSungKey(int note, int velocity) {
    keyboard_.noteOn(2, note, static_cast<float>(velocity) / 127.0f);
    dwtest::DispatchPendingMessages();
  }

  // A timing of `count` values whose heard part runs from `first` to `last` seconds (values 5 and count - 6).
  static void ScriptTiming(size_t count, double first, double last) {
    std::vector<double> timing(count, 0.0);
    if (count > 5) timing[5] = first;
    if (count >= 6) timing[count - 6] = last;
    FakeEngine::Get().SetTiming(timing);
  }

  juce::TemporaryFile voice_file_{".voice"};
  dwsinger2::DWNeuralVoice voice_;
  dwsinger2::DWAnalyzer analyzer_;
  juce::MidiKeyboardState keyboard_;
  PianoKeysAudioSource source_{keyboard_};
  juce::AudioBuffer<float> buffer_;
};

TEST_F(PianoKeysAudioSourceTest, HeldSineHoldsItsLevelThenFadesWithin528SamplesOfRelease) {
  keyboard_.noteOn(1, 69, 1.0f);
  const std::vector<float> held = RenderSamples(4800);
  float peak = 0;
  for (float value : held) peak = std::max(peak, std::abs(value));
  EXPECT_NEAR(peak, 0.15f, 1e-4);
  const std::vector<float> left = Render(0);
  EXPECT_EQ(left, std::vector<float>(buffer_.getReadPointer(1), buffer_.getReadPointer(1) + BLOCK))
      << "every channel carries the tone";

  keyboard_.allNotesOff(0);
  const std::vector<float> released = RenderSamples(1024);
  for (size_t i = 528; i < released.size(); ++i) ASSERT_LT(std::abs(released[i]), 0.005f * 0.15f) << i;
  EXPECT_GT(std::abs(released[10]) + std::abs(released[11]), 0.0f);
}

TEST_F(PianoKeysAudioSourceTest, PingEndsByItselfAfterAbout52980Samples) {
  keyboard_.noteOn(1, 69, 0.1f);
  const std::vector<float> out = RenderSamples(54000);
  long long last = -1;
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] != 0.0f) last = static_cast<long long>(i);
  }
  // The tail reaches 0.005 after ln(0.005) / ln(0.9999) = 52980 samples.
  EXPECT_NEAR(static_cast<double>(last + 1), 52980.0, 2.0);
  EXPECT_FALSE(source_.GetSynthesiser().getVoice(0)->isVoiceActive());
}

TEST_F(PianoKeysAudioSourceTest, ChannelTwoIsSilentBeforeAVoiceAndSungAfter) {
  keyboard_.noteOn(2, 64, 7.0f / 127.0f);
  for (float value : RenderSamples(2048)) ASSERT_EQ(value, 0.0f);
  keyboard_.allNotesOff(0);
  Render();

  ScriptTiming(16, 0.01, 0.6);
  SingNote(64, 7);
  const std::vector<float> left = Render(0);
  const std::vector<float> right(buffer_.getReadPointer(1), buffer_.getReadPointer(1) + BLOCK);
  for (int i = 0; i < BLOCK; ++i) ASSERT_FLOAT_EQ(left[static_cast<size_t>(i)], Sung(480 + i, i)) << i;
  EXPECT_EQ(left, right);
  // The next block goes on where this one stopped.
  EXPECT_EQ(Render(0)[0], Ramp(480 + BLOCK));
}

TEST_F(PianoKeysAudioSourceTest, SungNoteCarriesTheSyllableOfItsKeyAndItsPitch) {
  struct Case {
    const char* name;
    int note;
    int velocity;
    const char* initialLyric;
    std::string lyric;
    unsigned long pitch;
  };
  const Case cases[] = {
      {"C major, E", 64, 7, "", "Mi", 52},
      {"A minor, A", 69, 22, "", "Do", 57},
      {"G major, G", 67, 8, "", "Do", 55},
      {"below 12 sings at 0", 5, 7, "", "Fa", 0},
      {"initial lyric wins", 64, 7, "la", "la", 52},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeEngine::Get().Reset();
    Config::GetInstance().SetInitialLyric(c.initialLyric);
    SingNote(c.note, c.velocity);
    Render();
    keyboard_.allNotesOff(0);
    Render();
    const std::vector<dwtest::FakeAnalysedNote> notes = FakeEngine::Get().AnalysedNotes();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].lyric, c.lyric);
    EXPECT_EQ(notes[0].note_number, c.pitch);
    EXPECT_EQ(notes[0].length, 1920u);
  }
}

TEST_F(PianoKeysAudioSourceTest, SixTimingValuesAreSilentAndSevenPlayTheirMiddle) {
  ScriptTiming(6, 0.01, 0.02);
  SingNote(64, 7);
  for (float value : Render()) ASSERT_EQ(value, 0.0f);
  EXPECT_TRUE(FakeEngine::Get().Calls("Synthesize").empty());
  keyboard_.allNotesOff(0);
  Render();

  // Seven values: the heard part is values[5] to values[1].
  FakeEngine::Get().SetTiming({0.0, 0.002, 0.0, 0.0, 0.0, 0.001, 0.0});
  PressSungKey(64, 7);
  const std::vector<float> out = Render();
  for (int i = 0; i < 48; ++i) EXPECT_NE(out[static_cast<size_t>(i)], 0.0f) << i;
  for (int i = 48; i < BLOCK; ++i) ASSERT_EQ(out[static_cast<size_t>(i)], 0.0f) << i;
  const size_t calls = FakeEngine::Get().Calls("Synthesize").size();
  for (float value : Render()) ASSERT_EQ(value, 0.0f);
  EXPECT_EQ(FakeEngine::Get().Calls("Synthesize").size(), calls) << "the end position was reached";
}

TEST_F(PianoKeysAudioSourceTest, ShortReturnsContinueWhereTheEngineStopped) {
  ScriptTiming(16, 0.01, 0.6);
  FakeEngine::Get().SetShortCount(100);
  SingNote(64, 7);
  std::vector<float> out = Render();
  for (int i = 0; i < 100; ++i) ASSERT_FLOAT_EQ(out[static_cast<size_t>(i)], Sung(480 + i, i)) << i;
  for (int i = 100; i < BLOCK; ++i) ASSERT_EQ(out[static_cast<size_t>(i)], 0.0f) << i;
  out = Render();
  EXPECT_FLOAT_EQ(out[0], Sung(580, 100));
  EXPECT_FLOAT_EQ(out[99], Sung(679, 199));
  EXPECT_EQ(out[100], 0.0f);
}

// The sung preview starts inside its note and ends before the note's release, and a key goes up while it sings:
// each time it fades along 10 ms rather than cut the engine's samples, so that none clicks.
TEST_F(PianoKeysAudioSourceTest, TheSungPreviewFadesInAndOutAtItsEndsAndWhenItsKeyGoesUp) {
  // Heard from 0.01 s to 0.1 s: 4,320 samples.
  ScriptTiming(16, 0.01, 0.1);
  SingNote(64, 7);
  const std::vector<float> whole = RenderSamples(5120);
  EXPECT_LT(std::abs(whole[0]), 0.001f * std::abs(Ramp(480)) + 1e-9f);
  EXPECT_FLOAT_EQ(whole[FADE], Ramp(480 + FADE));
  const size_t end = 4320;
  EXPECT_FLOAT_EQ(whole[end - FADE - 1], Ramp(480 + static_cast<long long>(end) - FADE - 1));
  EXPECT_LT(std::abs(whole[end - 1]), 0.001f * std::abs(Ramp(480 + static_cast<long long>(end) - 1)));
  for (size_t i = end; i < whole.size(); ++i) ASSERT_EQ(whole[i], 0.0f) << i;
  keyboard_.allNotesOff(0);
  Render();

  // Let go 1,024 samples in: silent by 10 ms later, and falling to it.
  ScriptTiming(16, 0.01, 0.6);
  PressSungKey(64, 7);
  RenderSamples(1024);
  keyboard_.noteOff(2, 64, 0.0f);
  const std::vector<float> released = RenderSamples(1024);
  EXPECT_FLOAT_EQ(released[0], Sung(480 + 1024, 1024) * static_cast<float>(0.5 - 0.5 * std::cos(juce::MathConstants<double>::pi * FADE / (FADE + 1))));
  EXPECT_LT(std::abs(released[FADE - 1]), 0.001f * std::abs(Ramp(480 + 1024 + FADE - 1)));
  for (size_t i = FADE; i < released.size(); ++i) ASSERT_EQ(released[i], 0.0f) << i;
  EXPECT_FALSE(source_.GetSynthesiser().getVoice(1)->isVoiceActive());
}

TEST_F(PianoKeysAudioSourceTest, FailedSynthesisStopsTheNote) {
  ScriptTiming(16, 0.01, 0.6);
  FakeEngine::Get().SetStatus("Synthesize", 1, 5);
  SingNote(64, 7);
  for (float value : Render()) ASSERT_EQ(value, 0.0f);
  for (float value : Render()) ASSERT_EQ(value, 0.0f);
  EXPECT_EQ(FakeEngine::Get().Calls("Synthesize").size(), 1u);
}

TEST_F(PianoKeysAudioSourceTest, SubBlockLeavesTheSamplesBeforeItsStart) {
  ScriptTiming(16, 0.01, 0.6);
  SingNote(64, 7);
  const std::vector<float> out = Render(0, 100, 0.5f);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(out[static_cast<size_t>(i)], 0.5f) << i;
  for (int i = 100; i < BLOCK; ++i) ASSERT_FLOAT_EQ(out[static_cast<size_t>(i)], Sung(480 + i - 100, i - 100)) << i;
}

// The audio thread starts and sings a phrase the message thread prepared: no analysis there, and a key struck
// before its phrase is ready stays silent until it is.
TEST_F(PianoKeysAudioSourceTest, KeysArePreparedOnTheMessageThreadAndOnlySungOnTheAudioThread) {
  ScriptTiming(16, 0.01, 0.6);
  source_.SetVoice(voice_, analyzer_, SingerConstants::ENGLISH);
  keyboard_.noteOn(2, 64, 7.0f / 127.0f);
  for (float value : Render()) ASSERT_EQ(value, 0.0f);
  EXPECT_TRUE(FakeEngine::Get().AnalysedNotes().empty());
  dwtest::DispatchPendingMessages();
  ASSERT_EQ(FakeEngine::Get().AnalysedNotes().size(), 1u);
  // The waiting key sings its phrase from the start of the heard part.
  EXPECT_FLOAT_EQ(Render()[0], Sung(480, 0));
  EXPECT_EQ(FakeEngine::Get().AnalysedNotes().size(), 1u);

  // The sine keys' blocks allocate nothing on the audio thread, whether a key goes down, holds or comes up.
  keyboard_.allNotesOff(0);
  Render();
  std::size_t allocations = 0;
  for (int i = 0; i < 8; ++i) {
    if (i == 2) keyboard_.noteOn(1, 69, 1.0f);
    if (i == 5) keyboard_.noteOff(1, 69, 0.0f);
    allocations += dwtest::AllocationsOnAudioThread(
        [this] { source_.getNextAudioBlock(juce::AudioSourceChannelInfo(&buffer_, 0, BLOCK)); });
  }
  EXPECT_EQ(allocations, 0u);
}

// Keys pressed before or while the song plays go up at the message thread's poll after its next block.
TEST_F(PianoKeysAudioSourceTest, HeldKeysGoUpWhenTheSongPlays) {
  keyboard_.noteOn(1, 60, 1.0f);
  keyboard_.noteOn(2, 62, 1.0f);
  source_.PollReleasedKeys();
  EXPECT_TRUE(keyboard_.isNoteOnForChannels(0xffff, 60)) << "held while the song is stopped";
  source_.ReleaseHeldKeys();
  source_.PollReleasedKeys();
  EXPECT_FALSE(keyboard_.isNoteOnForChannels(0xffff, 60));
  EXPECT_FALSE(keyboard_.isNoteOnForChannels(0xffff, 62));
  // Keys pressed after that go up at the next call.
  source_.ReleaseHeldKeys();
  keyboard_.noteOn(1, 64, 1.0f);
  source_.ReleaseHeldKeys();
  source_.PollReleasedKeys();
  EXPECT_FALSE(keyboard_.isNoteOnForChannels(0xffff, 64));
}

// A key pressed on the message thread reaches the audio thread through the preview's own queue: the next block
// sounds it, and neither that block nor the one after the key's release takes a blocking lock or allocates, while
// the synthesiser also holds the sung voice.
TEST_F(PianoKeysAudioSourceTest, KeysPressedOnTheMessageThreadSoundInTheNextBlockWithoutALock) {
  source_.SetVoice(voice_, analyzer_, SingerConstants::ENGLISH);
  buffer_.setSize(2, BLOCK);
  Render();
  float peak = 0.0f;
  const auto block = [this, &peak] {
    return dwtest::WorkOnAudioThread([this, &peak] {
      buffer_.clear();
      source_.getNextAudioBlock(juce::AudioSourceChannelInfo(&buffer_, 0, BLOCK));
      peak = buffer_.getMagnitude(0, 0, BLOCK);
    });
  };
  keyboard_.noteOn(1, 69, 1.0f);
  const dwtest::AudioThreadWork down = block();
  EXPECT_GT(peak, 0.1f) << "the next block sounds the key";
  EXPECT_EQ(down.blocking_locks, 0u);
  EXPECT_EQ(down.allocations, 0u);
  keyboard_.noteOff(1, 69, 0.0f);
  const dwtest::AudioThreadWork up = block();
  EXPECT_EQ(up.blocking_locks, 0u);
  EXPECT_EQ(up.allocations, 0u);
  for (int i = 0; i < 4; ++i) block();
  EXPECT_EQ(peak, 0.0f) << "released";
}

// Keys pressed while no block runs (a stopped device) fill the key queue: what finds no room is dropped and
// counted, and no key whose release was dropped sounds on once the blocks run again.
TEST_F(PianoKeysAudioSourceTest, KeysBeyondAFullQueueAreDroppedAndNoKeySoundsOn) {
  constexpr int QUEUED = 64;
  for (int i = 0; i < (QUEUED - 2) / 2; ++i) {
    keyboard_.noteOn(1, 40 + i, 1.0f);
    keyboard_.noteOff(1, 40 + i, 0.0f);
  }
  // The queue's last two slots take two key-downs; both releases find it full.
  keyboard_.noteOn(1, 69, 1.0f);
  keyboard_.noteOn(1, 72, 1.0f);
  keyboard_.noteOff(1, 72, 0.0f);
  keyboard_.noteOff(1, 69, 0.0f);
  EXPECT_EQ(source_.DroppedKeys(), 2u);
  RenderSamples(4 * BLOCK);
  for (float value : Render()) ASSERT_EQ(value, 0.0f) << "a key sounds on";

  // With room again, keys sound and go up as pressed.
  keyboard_.noteOn(1, 69, 1.0f);
  EXPECT_GT(juce::FloatVectorOperations::findMaximum(Render().data(), BLOCK), 0.1f);
  keyboard_.noteOff(1, 69, 0.0f);
  RenderSamples(2 * BLOCK);
  for (float value : Render()) ASSERT_EQ(value, 0.0f);
  EXPECT_EQ(source_.DroppedKeys(), 2u);
}

TEST_F(PianoKeysAudioSourceTest, ReleasedResourcesLeaveNoSound) {
  source_.releaseResources();
  keyboard_.noteOn(1, 69, 1.0f);
  for (float value : Render()) ASSERT_EQ(value, 0.0f);
  EXPECT_EQ(source_.GetSynthesiser().getNumVoices(), 0);
}

}  // namespace
