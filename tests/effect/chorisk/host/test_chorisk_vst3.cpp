// Loads the built effect bundle through JUCE's VST3 hosting and plays audio through it as a host would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include <juce_audio_processors/juce_audio_processors.h>

#include "app/document/singer_editor_tags.h"
#include "app/document/singer_tags.h"
#include "app/services/config.h"
#include "tests/app/wrapper/end_to_end_data.h"
#include "tests/plugin/host/vst3_host_rig.h"
#include "tests/support/dw_message_pump.h"
#include "tests/support/dw_scripted_play_head.h"
#include "tests/support/dw_sptk_command.h"

namespace {

constexpr double RATE = 48000.0;
constexpr int BLOCK = 512;
constexpr double INPUT_HZ = 220.0;

// A plug-in state holding `voice`, three quarter notes "la" of `noteNumber` after the unsung first measure and,
// when given, the excitation mode.
juce::MemoryBlock LaState(const juce::ValueTree& voice, int noteNumber, std::optional<bool> excitation) {
  juce::MemoryBlock bytes;
  juce::MemoryOutputStream stream(bytes, false);
  dwtest::LaSongState(voice, noteNumber, excitation).writeToStream(stream);
  stream.flush();
  return dwtest::AsHostState(bytes);
}

// A sawtooth of 0.3 peak at `hz` from sample `start`, in every channel.
void Sawtooth(juce::AudioBuffer<float>& buffer, std::int64_t start, double hz) {
  for (int i = 0; i < buffer.getNumSamples(); ++i) {
    const float value = dwtest::SawtoothSample(start + i, hz, RATE);
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel) buffer.setSample(channel, i, value);
  }
}

class ChoriskVst3 : public dwtest::Vst3BundleTest {
 protected:
  void SetUp() override {
    Config::GetInstance().SetSendingReport(false);
    dwtest::LinkDataFolders(juce::File(DW_END_TO_END_VOICE_ROOT), juce::File(DW_END_TO_END_DATA));
    if (HasFatalFailure()) return;
    Load(juce::File(DW_CHORISK_VST3_BINARY_DIR), RATE, BLOCK);
  }

  // Plays the song from its start with the sawtooth as the track's audio until the notes sound (the voice's
  // file check ends on the message thread first; a minute at most) and answers the output under the notes.
  std::vector<double> SingOverSawtooth(juce::AudioPluginInstance& plugin) {
    plugin.setPlayConfigDetails(2, 2, RATE, BLOCK);
    // An offline bounce: every block waits for its render, as the test feeds blocks faster than real time.
    plugin.setNonRealtime(true);
    plugin.prepareToPlay(RATE, BLOCK);
    dwtest::ScriptedPlayHead head;
    plugin.setPlayHead(&head);
    juce::AudioBuffer<float> buffer(2, BLOCK);
    juce::MidiBuffer midi;
    std::vector<double> sung;
    const auto notesStart = static_cast<std::int64_t>(2.2 * RATE);
    const auto notesEnd = static_cast<std::int64_t>(3.4 * RATE);
    double loudest = 0.0;
    const auto pass = [&] {
      loudest = 0.0;
      sung.clear();
      head.Set(false, 0);
      plugin.processBlock(buffer, midi);
      for (std::int64_t position = 0; position < notesEnd; position += BLOCK) {
        head.Set(true, position);
        Sawtooth(buffer, position, INPUT_HZ);
        plugin.processBlock(buffer, midi);
        for (int i = 0; i < BLOCK; ++i) {
          EXPECT_TRUE(std::isfinite(buffer.getSample(0, i)));
          EXPECT_EQ(buffer.getSample(1, i), buffer.getSample(0, i));
        }
        if (position >= notesStart) {
          loudest = std::max(loudest, dwtest::Rms(buffer, 0));
          sung.insert(sung.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + BLOCK);
        }
        dwtest::DispatchPendingMessages();
      }
    };
    // The restore, the voice's check and the rate change land on the plug-in's own message thread while the test
    // bounces faster than real time, and the track is held back until each has run: a pass that began before
    // them is silent in part, or sung partly in the mode from before the restore. Passes go on until two in a row
    // sing their notes at one pitch.
    const double giveUp = juce::Time::getMillisecondCounterHiRes() + 60000.0;
    double previous = 0.0;
    bool settled = false;
    do {
      pass();
      const double f0 = loudest > 0.01 ? dwtest::MedianF0(sung, RATE) : 0.0;
      settled = f0 > 0.0 && previous > 0.0 && std::abs(dwtest::Cents(f0, previous)) < 10.0;
      previous = f0;
    } while (!settled && juce::Time::getMillisecondCounterHiRes() < giveUp);
    EXPECT_GT(loudest, 0.01);
    plugin.releaseResources();
    return sung;
  }
};

TEST_F(ChoriskVst3, DescribesItselfAndTakesMonoOrStereoPairs) {
  EXPECT_EQ(description_.name, "Chorisk");
  EXPECT_FALSE(description_.isInstrument);
  EXPECT_EQ(description_.category, "Fx");
  EXPECT_EQ(description_.manufacturerName, "Duskwell");
  EXPECT_EQ(plugin_->getName(), "Chorisk");
  EXPECT_EQ(plugin_->getTotalNumInputChannels(), 2);
  EXPECT_EQ(plugin_->getTotalNumOutputChannels(), 2);
  const juce::AudioChannelSet mono = juce::AudioChannelSet::mono();
  const juce::AudioChannelSet stereo = juce::AudioChannelSet::stereo();
  for (const auto& [input, output] : {std::pair{mono, mono}, std::pair{mono, stereo}, std::pair{stereo, mono},
                                      std::pair{stereo, stereo}}) {
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(input);
    layout.outputBuses.add(output);
    EXPECT_TRUE(plugin_->checkBusesLayoutSupported(layout)) << input.getDescription() << output.getDescription();
  }
  juce::AudioProcessor::BusesLayout surround;
  surround.inputBuses.add(juce::AudioChannelSet::create5point1());
  surround.outputBuses.add(stereo);
  EXPECT_FALSE(plugin_->checkBusesLayoutSupported(surround));
  ExpectModuleInfoAsLoaded();
}

TEST_F(ChoriskVst3, TheInputGivesThePitchUnlessExcitationIsOff) {
  const juce::ValueTree voice = dwtest::DemoVoice();
  ASSERT_TRUE(voice.isValid());
  struct Case {
    const char* name;
    int note;
    std::optional<bool> excitation;
    double hz;
  };
  const double fifthUp = 220.0 * std::pow(2.0, 7.0 / 12.0);
  const Case cases[] = {{"A3, excitation by default", 57, std::nullopt, INPUT_HZ},
                        {"a fifth up, excitation on", 64, true, INPUT_HZ},
                        {"a fifth up, excitation off", 64, false, fifthUp}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<juce::AudioPluginInstance> plugin = Instance();
    ASSERT_NE(plugin, nullptr);
    const juce::MemoryBlock state = LaState(voice, c.note, c.excitation);
    plugin->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    const std::vector<double> sung = SingOverSawtooth(*plugin);
    const double f0 = dwtest::MedianF0(sung, RATE);
    EXPECT_NEAR(dwtest::Cents(f0, c.hz), 0.0, 50.0) << f0 << " Hz";
    if (c.excitation == std::optional<bool>(false)) {
      juce::MemoryBlock saved;
      plugin->getStateInformation(saved);
      const juce::ValueTree tree = dwtest::FromHostState(saved);
      EXPECT_EQ(tree.getChildWithName(TAG_SINGER_CONFIG)[ATTRIBUTE_EXCITATION], juce::var(false));
    }
  }
}

TEST_F(ChoriskVst3, BypassPassesTheInputAndTheStateComesBack) {
  const juce::MemoryBlock state = LaState(dwtest::DemoVoice(), 57, true);
  plugin_->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
  plugin_->setPlayConfigDetails(2, 2, RATE, BLOCK);
  plugin_->prepareToPlay(RATE, BLOCK);
  dwtest::ScriptedPlayHead head;
  head.Set(true, static_cast<std::int64_t>(2.5 * RATE));
  plugin_->setPlayHead(&head);
  juce::AudioBuffer<float> buffer(2, BLOCK);
  Sawtooth(buffer, 0, INPUT_HZ);
  const juce::AudioBuffer<float> input(buffer);
  juce::MidiBuffer midi;
  const auto passesInput = [&] {
    buffer.makeCopyOf(input);
    plugin_->processBlockBypassed(buffer, midi);
    for (int channel = 0; channel < 2; ++channel) {
      for (int i = 0; i < BLOCK; ++i) {
        if (buffer.getSample(channel, i) != input.getSample(channel, i)) return false;
      }
    }
    return true;
  };
  // The restore loads on the plug-in's message thread, and the host's wrapper outputs silence while the load holds
  // processing back; the voice's file check may take a while on a busy machine. Once loaded, every bypassed block
  // is the input.
  const double giveUp = juce::Time::getMillisecondCounterHiRes() + 60000.0;
  bool passed = passesInput();
  while (!passed && juce::Time::getMillisecondCounterHiRes() < giveUp) passed = passesInput();
  ASSERT_TRUE(passed);
  EXPECT_TRUE(passesInput());
  plugin_->releaseResources();
  dwtest::DispatchPendingMessages();

  juce::MemoryBlock saved;
  plugin_->getStateInformation(saved);
  const juce::ValueTree tree = dwtest::FromHostState(saved);
  ASSERT_TRUE(tree.hasType(TAG_PLUGIN_ROOT));
  EXPECT_EQ(tree.getChildWithName(TAG_SINGER_CONFIG)[ATTRIBUTE_EXCITATION], juce::var(true));
  std::unique_ptr<juce::AudioPluginInstance> restored = Instance();
  ASSERT_NE(restored, nullptr);
  restored->setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
  restored->prepareToPlay(RATE, BLOCK);
  dwtest::DispatchPendingMessages();
  juce::MemoryBlock savedAgain;
  restored->getStateInformation(savedAgain);
  const juce::ValueTree again = dwtest::FromHostState(savedAgain);
  // Each instance loads a restore on its own message thread: a save before that load gives the state back as it
  // was restored, one after it with the track's analysis added. Either way the song and the mode come back.
  const auto notes = [](const juce::ValueTree& saved) {
    juce::StringArray described;
    for (const juce::ValueTree& mark : saved.getChildWithName(TAG_SONG).getChildWithName(TAG_SCORE)) {
      if (!mark.hasType(TAG_NOTE)) continue;
      described.add(mark[ATTRIBUTE_CLOCK].toString() + " " + mark[ATTRIBUTE_DURATION].toString() + " " +
                    mark[ATTRIBUTE_LYRIC].toString());
    }
    return described;
  };
  EXPECT_EQ(notes(tree), juce::StringArray({"3840 960 la", "4800 960 la", "5760 960 la"}));
  EXPECT_EQ(notes(again), notes(tree)) << again.toXmlString() << tree.toXmlString();
  EXPECT_EQ(again.getChildWithName(TAG_SINGER_CONFIG)[ATTRIBUTE_EXCITATION], juce::var(true));
  restored->releaseResources();
}

}  // namespace
