// Loads the built VST3 bundle through JUCE's VST3 hosting and plays it as a host would.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>

#include <juce_audio_processors/juce_audio_processors.h>

#include "app/document/note_track.h"
#include "app/document/singer_editor_tags.h"
#include "app/document/singer_tags.h"
#include "app/services/config.h"
#include "app/services/voice_catalogue.h"
#include "app/wrapper/dw_singer_wrapper.h"
#include "tests/app/wrapper/end_to_end_data.h"
#include "tests/support/dw_message_pump.h"
#include "tests/support/dw_scripted_play_head.h"
#include "tests/plugin/host/vst3_host_rig.h"

namespace {

using dwtest::AsHostState;
using dwtest::FromHostState;
using dwtest::Rms;

constexpr double RATE = 48000.0;
constexpr int BLOCK = 512;

// A plug-in state holding `voice` and three quarter notes after the unsung first measure.
juce::MemoryBlock ThreeNoteState(const juce::ValueTree& voice) {
  std::unique_ptr<SentryWrapper> noReporter;
  DWSingerWrapper track(nullptr, nullptr, nullptr, nullptr, noReporter, TAG_SINGER_CONFIG, TrackVariant::PLUGIN);
  int clock = 3840;
  for (const char* lyric : {"sing", "a", "song"}) {
    EXPECT_TRUE(track.GetScore().note_track_.AddEvent(
        NoteTrack::CreateNote(clock, 960, lyric, 64, 0, 0, false, false, false, false), nullptr));
    clock += 960;
  }
  juce::ValueTree state(TAG_PLUGIN_ROOT);
  track.AddStateInformation(state, false);
  state.appendChild(voice.createCopy(), nullptr);
  juce::MemoryBlock bytes;
  juce::MemoryOutputStream stream(bytes, false);
  state.writeToStream(stream);
  stream.flush();
  return bytes;
}

// Runs `call` on a thread of the host's own while this thread, the host's message thread, serves the messages the
// call waits for: JUCE's VST3 host locks its message manager around every state call.
void OnHostThread(const std::function<void()>& call) {
  std::atomic<bool> done{false};
  std::thread thread([&] {
    call();
    done = true;
    juce::MessageManager::callAsync([] {});
  });
  dwtest::DispatchMessagesUntil([&] { return done.load(); });
  thread.join();
}

class CantorelVst3 : public dwtest::Vst3BundleTest {
 protected:
  void SetUp() override {
    Config::GetInstance().SetSendingReport(false);
    dwtest::LinkDataFolders(juce::File(DW_END_TO_END_VOICE_ROOT), juce::File(DW_END_TO_END_DATA));
    if (HasFatalFailure()) return;
    Load(juce::File(DW_CANTOREL_VST3_BINARY_DIR), RATE, BLOCK);
  }

  // The demo voice's record as the plug-in keeps it: completed by the catalogue, as every restore does.
  static juce::ValueTree CatalogueVoice() {
    VoiceCatalogue catalogue({DEFAULT_SONG_VOICE_DIR().getFullPathName(), "", "", ""});
    catalogue.FillFromSongVoiceDir();
    return catalogue.ReshapeVoiceInformation(catalogue.GetValidVoiceInformation(1), 1);
  }

  // Plays the song from its start as an offline bounce until it sounds, a minute at most, and answers the loudest
  // block's RMS under the notes. The voice's file check (an MD5 of the whole voice, slow on a busy machine) ends on
  // the plug-in's message thread; until then the blocks are silent and cheap.
  // Plays the song from its start until it sounds; `unsungPeak`, when given, gets the peak of the measure before
  // the first note in the pass that sang.
  double PlayUntilItSings(float* unsungPeak = nullptr) {
    plugin_->setPlayConfigDetails(0, 2, RATE, BLOCK);
    // Every block waits for its render, as the test feeds blocks faster than real time.
    plugin_->setNonRealtime(true);
    plugin_->prepareToPlay(RATE, BLOCK);
    dwtest::ScriptedPlayHead head;
    plugin_->setPlayHead(&head);
    juce::AudioBuffer<float> buffer(2, BLOCK);
    juce::MidiBuffer midi;
    double loudest = 0.0;
    float peak = 0.0f;
    const auto songEnd = static_cast<std::int64_t>(5.0 * RATE);
    const auto firstNote = static_cast<std::int64_t>(2.0 * RATE);
    const double giveUp = juce::Time::getMillisecondCounterHiRes() + 60000.0;
    while (loudest <= 0.01 && juce::Time::getMillisecondCounterHiRes() < giveUp) {
      peak = 0.0f;
      head.Set(false, 0);
      plugin_->processBlock(buffer, midi);
      for (std::int64_t position = 0; position < songEnd; position += BLOCK) {
        head.Set(true, position);
        buffer.clear();
        plugin_->processBlock(buffer, midi);
        for (int i = 0; i < BLOCK; ++i) {
          EXPECT_TRUE(std::isfinite(buffer.getSample(0, i))) << position + i;
          EXPECT_EQ(buffer.getSample(1, i), buffer.getSample(0, i)) << position + i;
        }
        // Only the notes, from 2 s on, sound.
        if (position >= static_cast<std::int64_t>(2.1 * RATE)) loudest = std::max(loudest, Rms(buffer, 0));
        if (position + BLOCK <= firstNote - static_cast<std::int64_t>(0.1 * RATE)) {
          peak = std::max(peak, buffer.getMagnitude(0, 0, BLOCK));
        }
        dwtest::DispatchPendingMessages();
      }
    }
    if (unsungPeak != nullptr) *unsungPeak = peak;
    plugin_->setPlayHead(nullptr);
    plugin_->releaseResources();
    return loudest;
  }
};

TEST_F(CantorelVst3, DescribesItselfToTheHost) {
  EXPECT_EQ(description_.name, "Arvelle Song Editor");
  EXPECT_TRUE(description_.isInstrument);
  EXPECT_EQ(description_.category, "Instrument");
  EXPECT_EQ(plugin_->getName(), "Arvelle Song Editor");
  // Beside its own parameter the VST3 wrapper lists the MIDI controllers it maps to parameters.
  const auto& parameters = plugin_->getParameters();
  const auto state = std::find_if(parameters.begin(), parameters.end(),
                                  [](const juce::AudioProcessorParameter* p) { return p->getName(100) == "PluginState"; });
  ASSERT_NE(state, parameters.end());
  // The state mark is no parameter to automate.
  EXPECT_FALSE((*state)->isAutomatable());
  EXPECT_EQ(plugin_->getTotalNumInputChannels(), 0);
  EXPECT_EQ(plugin_->getTotalNumOutputChannels(), 2);
  juce::AudioProcessor::BusesLayout mono;
  mono.outputBuses.add(juce::AudioChannelSet::mono());
  EXPECT_TRUE(plugin_->checkBusesLayoutSupported(mono));
  juce::AudioProcessor::BusesLayout surround;
  surround.outputBuses.add(juce::AudioChannelSet::create5point1());
  EXPECT_FALSE(plugin_->checkBusesLayoutSupported(surround));
  ExpectModuleInfoAsLoaded();
}

TEST_F(CantorelVst3, OpensItsEditorWindowWithoutADisplay) {
  ASSERT_TRUE(plugin_->hasEditor());
  const std::unique_ptr<juce::AudioProcessorEditor> editor(plugin_->createEditorIfNeeded());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->getWidth(), 1024);
  EXPECT_EQ(editor->getHeight(), 576);
}

TEST_F(CantorelVst3, SingsAThreeNoteSongFromAPlayingHost) {
  const juce::ValueTree voice = CatalogueVoice();
  ASSERT_TRUE(voice.isValid());
  const juce::MemoryBlock state = AsHostState(ThreeNoteState(voice));
  plugin_->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
  float unsungPeak = 0.0f;
  EXPECT_GT(PlayUntilItSings(&unsungPeak), 0.01);
  // The unsung measure is silent from its first block: no burst of noise before the song.
  EXPECT_LT(unsungPeak, 1e-4f);

  // The host saves the song with the voice and gets it back.
  juce::MemoryBlock saved;
  plugin_->getStateInformation(saved);
  const juce::ValueTree tree = FromHostState(saved);
  ASSERT_TRUE(tree.hasType(TAG_PLUGIN_ROOT));
  EXPECT_EQ(tree["VersionOfAppFileSaved"].toString(), "1.12.2.1");
  EXPECT_TRUE(tree.getChildWithName(TAG_SONG).isValid());
  EXPECT_TRUE(tree.getChildWithName(TAG_VOICE_INFORMATION).isValid());

  // A new instance restored from that state saves an equivalent one.
  std::unique_ptr<juce::AudioPluginInstance> restored = Instance();
  ASSERT_NE(restored, nullptr);
  restored->setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
  restored->prepareToPlay(RATE, BLOCK);
  dwtest::DispatchPendingMessages();
  juce::MemoryBlock savedAgain;
  restored->getStateInformation(savedAgain);
  const juce::ValueTree again = FromHostState(savedAgain);
  EXPECT_TRUE(again.isEquivalentTo(tree)) << again.toXmlString() << tree.toXmlString();
  restored->releaseResources();
}

TEST_F(CantorelVst3, RestoresOnAHostThreadWhileItsMessageThreadRunsAndSavesWhatWasRestored) {
  const juce::ValueTree voice = CatalogueVoice();
  ASSERT_TRUE(voice.isValid());
  const juce::MemoryBlock state = AsHostState(ThreeNoteState(voice));
  const auto lyrics = [](const juce::MemoryBlock& bytes) {
    juce::StringArray sung;
    for (const juce::ValueTree& mark : FromHostState(bytes).getChildWithName(TAG_SONG).getChildWithName(TAG_SCORE)) {
      if (mark.hasType(TAG_NOTE)) sung.add(mark[ATTRIBUTE_LYRIC].toString());
    }
    return sung;
  };
  const juce::StringArray song{"sing", "a", "song"};
  // A host opening a project: the restore comes on a thread of the host's, and a save on another may follow at
  // once, while the plug-in's own message thread runs its voice check and posted work.
  OnHostThread([&] { plugin_->setStateInformation(state.getData(), static_cast<int>(state.getSize())); });
  juce::MemoryBlock saved;
  OnHostThread([&] { plugin_->getStateInformation(saved); });
  EXPECT_EQ(lyrics(saved), song);
  EXPECT_GT(PlayUntilItSings(), 0.01);
  juce::MemoryBlock again;
  OnHostThread([&] { plugin_->getStateInformation(again); });
  EXPECT_EQ(lyrics(again), song);
}

}  // namespace
