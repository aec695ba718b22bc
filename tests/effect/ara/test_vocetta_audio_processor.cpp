/*
 * Checks the effect's audio processor alone, bound to an ARA document as a playback renderer only,
 * and bound with an editor renderer. With an editor renderer each block goes to it; otherwise the
 * input comes out unchanged. The test controller makes renderers that write their calls into one
 * log of strings, so a test can compare the whole order of calls at once. Bus layouts, the empty
 * state and the editor's drawing are checked without a host.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "effect/ara/vocetta_audio_processor.h"
#include "tests/support/dw_ara_test_host.h"
#include "tests/support/dw_scripted_play_head.h"

namespace dwtest {
namespace {

using Log = std::vector<std::string>;

// An editor renderer that writes down what it is handed and marks the block with 0.5.
class RecordingEditorRenderer : public dwara::ARAEditorRenderer {
 public:
  RecordingEditorRenderer(dwara::ARADocumentControllerSpecialisation& controller, Log& log)
      : ARAEditorRenderer(controller), log_(log) {}
  // Writes to the log while being destroyed, so the controller that holds the log has to outlive
  // each processor bound to it.
  ~RecordingEditorRenderer() override { log_.push_back("editor renderer gone"); }
  void prepareToPlay(double rate, int block, int channels, juce::AudioProcessor::ProcessingPrecision,
                     AlwaysNonRealtime) override {
    log_.push_back("prepare " + std::to_string(static_cast<int>(rate)) + " " + std::to_string(block) + " " +
                   std::to_string(channels));
  }
  void releaseResources() override { log_.push_back("release"); }
  bool processBlock(juce::AudioBuffer<float>& buffer, juce::AudioProcessor::Realtime realtime,
                    const juce::AudioPlayHead::PositionInfo& position) noexcept override {
    log_.push_back(std::string("block ") + (position.getIsPlaying() ? "playing" : "stopped") +
                   (position.getTimeInSamples().hasValue() ? " timed" : "") +
                   (realtime == juce::AudioProcessor::Realtime::yes ? " realtime" : " offline"));
    // Clears all channels, then adds 0.5 to channel 0 only, with a ramp from 1 to 1 that keeps the
    // value level. A test must therefore look for the mark in channel 0.
    buffer.applyGain(0.0f);
    buffer.addFromWithRamp(0, 0, std::vector<float>(static_cast<size_t>(buffer.getNumSamples()), 0.5f).data(),
                           buffer.getNumSamples(), 1.0f, 1.0f);
    return true;
  }

 private:
  Log& log_;
};

class RecordingController : public dwara::ARADocumentControllerSpecialisation {
 public:
  bool doStoreObjectsToStream(dwara::ARAOutputStream&, const dwara::StoreObjectsFilter*) override { return true; }
  bool doRestoreObjectsFromStream(dwara::ARAInputStream&, const dwara::RestoreObjectsFilter*) override { return true; }
  Log log;

 protected:
  dwara::ARAEditorRenderer* doCreateEditorRenderer() override { return new RecordingEditorRenderer(*this, log); }
};

juce::AudioBuffer<float> Noise(int channels, int samples) {
  // A fixed seed gives the same noise in each run.
  juce::Random random(7);
  juce::AudioBuffer<float> buffer(channels, samples);
  for (int c = 0; c < channels; ++c) {
    // Maps the range from 0 up to 1 onto -1 up to 1: 0.25 becomes -0.5.
    for (int i = 0; i < samples; ++i) buffer.setSample(c, i, random.nextFloat() * 2.0f - 1.0f);
  }
  return buffer;
}

// Compares bit patterns, which is stricter than comparing values: 0.0 and -0.0 count as different.
// The sizes are taken from a, so b needs at least as many channels and samples.
bool SameSamples(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b) {
  for (int c = 0; c < a.getNumChannels(); ++c) {
    if (std::memcmp(a.getReadPointer(c), b.getReadPointer(c), sizeof(float) * static_cast<size_t>(a.getNumSamples())) != 0) {
      return false;
    }
  }
  return true;
}

TEST(VocettaAudioProcessor, AcceptsOnlyEqualMonoOrStereoLayouts) {
  using Set = juce::AudioChannelSet;
  struct Case {
    const char* name;
    std::vector<Set> in, out;
    bool accepted;
  };
  const Case cases[] = {
      {"mono/mono", {Set::mono()}, {Set::mono()}, true},
      {"stereo/stereo", {Set::stereo()}, {Set::stereo()}, true},
      {"mono/stereo", {Set::mono()}, {Set::stereo()}, false},
      {"stereo/mono", {Set::stereo()}, {Set::mono()}, false},
      {"no output", {Set::stereo()}, {}, false},
      {"5.1", {Set::create5point1()}, {Set::create5point1()}, false},
  };
  VocettaAudioProcessor processor;
  EXPECT_EQ(processor.getName(), "Vocetta");
  EXPECT_EQ(processor.getBus(true, 0)->getName(), "Input");
  EXPECT_EQ(processor.getBus(false, 0)->getName(), "Output");
  EXPECT_EQ(processor.getTotalNumInputChannels(), 2);
  EXPECT_EQ(processor.getTotalNumOutputChannels(), 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    juce::AudioProcessor::BusesLayout layout;
    for (const Set& set : c.in) layout.inputBuses.add(set);
    // With "no output" this loop adds nothing, so the layout has no output bus at all.
    for (const Set& set : c.out) layout.outputBuses.add(set);
    EXPECT_EQ(processor.isBusesLayoutSupported(layout), c.accepted);
  }
}

TEST(VocettaAudioProcessor, KeepsNoStateOfItsOwn) {
  VocettaAudioProcessor processor;
  juce::MemoryBlock state;
  processor.getStateInformation(state);
  EXPECT_EQ(state.getSize(), 0u);
  const char bytes[] = "anything";
  processor.setStateInformation(bytes, sizeof(bytes));
  // Uses the same block again: it must still be empty after a state was handed in.
  processor.getStateInformation(state);
  EXPECT_EQ(state.getSize(), 0u);
  EXPECT_FALSE(processor.acceptsMidi());
  EXPECT_EQ(processor.getTailLengthSeconds(), 0.0);
}

TEST(VocettaAudioProcessor, UnboundOrOnlyAPlaybackRendererItPassesTheInputThrough) {
  RecordingController controller;
  AraTestHost host(controller);
  // Role 0 stands for a processor that is not bound at all; the other case is bound, but without
  // an editor renderer.
  for (const unsigned roles : {0u, unsigned{dwara::AudioProcessorARAExtension::PLAYBACK_RENDERER}}) {
    SCOPED_TRACE(roles);
    VocettaAudioProcessor processor;
    if (roles != 0) host.Bind(processor, roles);
    processor.prepareToPlay(48000.0, 128);
    juce::AudioBuffer<float> buffer = Noise(2, 128);
    // Copies the samples, since processBlock works in place and would otherwise change both sides
    // of the comparison.
    const juce::AudioBuffer<float> input = buffer;
    juce::MidiBuffer midi;
    processor.processBlock(buffer, midi);
    EXPECT_TRUE(SameSamples(buffer, input));
    processor.releaseResources();
  }
  // Neither case may create an editor renderer, whose mere destruction would already leave a line
  // here.
  EXPECT_TRUE(controller.log.empty());
}

TEST(VocettaAudioProcessor, TheEditorRendererGetsEveryBlockAlsoWithoutAPlayHead) {
  RecordingController controller;
  AraTestHost host(controller);
  {
    // Lives in a scope of its own, so that the processor and its editor renderer are gone before
    // the log is read.
    VocettaAudioProcessor processor;
    host.Bind(processor, dwara::AudioProcessorARAExtension::PLAYBACK_RENDERER |
                             dwara::AudioProcessorARAExtension::EDITOR_RENDERER |
                             dwara::AudioProcessorARAExtension::EDITOR_VIEW);
    processor.prepareToPlay(44100.0, 64);
    juce::AudioBuffer<float> buffer = Noise(2, 64);
    juce::MidiBuffer midi;
    // No play head is set yet. The renderer still gets a position, which the log shows as stopped
    // and without a sample time.
    processor.processBlock(buffer, midi);
    EXPECT_EQ(buffer.getSample(0, 10), 0.5f);

    ScriptedPlayHead head;
    head.Set(true, 4410, 44100.0);
    processor.setPlayHead(&head);
    // Changes what the renderer is told about the block: the log has "offline" for it, after
    // "realtime" for the first.
    processor.setNonRealtime(true);
    processor.processBlock(buffer, midi);
    processor.releaseResources();
  }
  EXPECT_EQ(controller.log, (Log{"prepare 44100 64 2", "block stopped realtime", "block playing timed offline", "release",
                                 "editor renderer gone"}));
  EXPECT_TRUE(controller.getEditorRenderers().empty());
}

TEST(VocettaAudioProcessor, ItsWindowTellsWhenThereIsNoARAHost) {
  VocettaAudioProcessor processor;
  ASSERT_TRUE(processor.hasEditor());
  const std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
  EXPECT_EQ(editor->getWidth(), 720);
  EXPECT_EQ(editor->getHeight(), 430);
  juce::Image image(juce::Image::ARGB, 720, 430, true);
  juce::Graphics g(image);
  editor->paint(g);
  int white = 0;
  // Scans the middle row, 215 of 430, for bright pixels. The image starts out transparent, so such
  // pixels can come only from paint.
  for (int x = 0; x < 720; ++x) white += image.getPixelAt(x, 215).getBrightness() > 0.9f ? 1 : 0;
  EXPECT_GT(white, 10);
}

}  // namespace
}  // namespace dwtest
