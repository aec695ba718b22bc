#pragma once

// An audio controller over the fake engine, a recording crash reporter, a catalogue with one installed voice and
// a main component that records its command messages.

#include <memory>
#include <vector>

#include "standalone/audio/audio_actions.h"
#include "standalone/audio/audio_controller.h"
#include "standalone/audio/singer_processor.h"
#include "tests/standalone/audio/singer_processor_rig.h"

namespace dwtest {

class RecordingComponent : public juce::Component {
 public:
  void handleCommandMessage(int command) override { commands.push_back(command); }
  std::vector<int> commands;
};

class RecordingPlayListener : public AudioController::PlayControlListener {
 public:
  void PlayPositionChanged(double seconds) override { events.add("position " + juce::String(seconds)); }
  void LoopStateChanged(bool looping) override { events.add(juce::String("loop ") + (looping ? "on" : "off")); }
  void PlayStateChanged(bool playing) override { events.add(juce::String("play ") + (playing ? "on" : "off")); }
  juce::StringArray events;
};

// Gives a singer track's node a voice and a two-note song: "la" from 2 s and "li" from 2.5 s, half a second each.
inline void SingTwoNotes(SingerProcessor& processor, const juce::ValueTree& voice) {
  juce::ValueTree state(TAG_PLUGIN_ROOT);
  state.appendChild(voice.createCopy(), nullptr);
  juce::ValueTree song(TAG_SONG);
  juce::ValueTree notes(TAG_SCORE);
  notes.appendChild(Note(3840, 960, "la"), nullptr);
  notes.appendChild(Note(4800, 960, "li"), nullptr);
  song.appendChild(notes, nullptr);
  state.appendChild(song, nullptr);
  bool replaced = false;
  processor.ImportStateInformation(state, true, true, replaced);
}

class ControllerTest : public WrapperTest {
 protected:
  void SetUp() override {
    WrapperTest::SetUp();
    catalogue_.dir_info.song_voice_dir = DEFAULT_SONG_VOICE_DIR().getFullPathName();
    controller_ = std::make_unique<AudioController>(command_manager_, reporter_, catalogue_, &component_);
  }
  void TearDown() override {
    controller_.reset();
    DispatchPendingMessages();
    DEFAULT_SONG_VOICE_DIR().deleteRecursively();
    WrapperTest::TearDown();
  }

  void Prepare(double rate = 48000.0) { controller_->PrepareToPlay(512, rate); }

  // One device block, cleared first as the main component does.
  std::vector<float> Block(int channel = 0) {
    buffer_.setSize(2, 512);
    buffer_.clear();
    controller_->ProcessBlock(juce::AudioSourceChannelInfo(&buffer_, 0, 512));
    return {buffer_.getReadPointer(channel), buffer_.getReadPointer(channel) + 512};
  }

  std::vector<juce::String> Names() const {
    std::vector<juce::String> names;
    for (int i = 0; i < controller_->GetNumTracks(); ++i) {
      ITrackControl::TrackInfo info;
      controller_->GetTrackInfo(i, info);
      names.push_back(info.name);
    }
    return names;
  }

  std::vector<int> States() const {
    std::vector<int> states;
    for (int i = 0; i < controller_->GetNumTracks(); ++i) {
      ITrackControl::TrackInfo info;
      controller_->GetTrackInfo(i, info);
      states.push_back(info.state);
    }
    return states;
  }

  // The number of connections into the output node.
  int OutputConnections() const {
    int count = 0;
    for (const auto& connection : controller_->GetGraph().getConnections()) {
      count += connection.destination.nodeID == controller_->GetOutputNode()->nodeID ? 1 : 0;
    }
    return count;
  }

  juce::ValueTree VoiceRecord(const juce::String& fileName) { return AddCatalogueVoice(catalogue_, fileName); }

  // Gives singer track `index` a voice and a two-note song.
  void Sing(int index, const juce::ValueTree& voice) { SingTwoNotes(*controller_->GetSingerProcessor(index), voice); }

  // One singer track with the two notes, playing from 2 s in a loop over 1 to 4 s, once its blocks sing, the device
  // at `rate` from the start.
  void PlayTheSongInALoop(double rate = 48000.0) {
    Prepare(rate);
    ASSERT_TRUE(controller_->AddTrack(ITrackControl::SINGER, true, -1, {}));
    Prepare(rate);
    Sing(0, VoiceRecord("a.voice"));
    // The track sings once the voice file's check is through.
    DispatchMessagesUntil([&] { return !controller_->GetSingerProcessor(0)->GetSinger()->IsCheckingVoiceHash(); });
    controller_->SetLoopRange({1.0, 4.0});
    controller_->SetPlayPosition(2.0);
    controller_->TransportPlay(true, juce::dontSendNotification);
    Block();
    controller_->GetSingerProcessor(0)->DeliverPublishedCommands();
    DispatchPendingMessages();
    // The start of play hands the song's curves to the engine again; the blocks sing once it has rendered them.
    DispatchMessagesUntil([&] {
      Block();
      return buffer_.getMagnitude(0, 0, 512) > 0.0f;
    });
  }

  // What the track's document would save.
  juce::ValueTree DocumentState(int index) {
    juce::ValueTree tree(TAG_PLUGIN_ROOT);
    controller_->GetSingerProcessor(index)->GetSinger()->AddStateInformation(tree, false);
    return tree;
  }

  VoiceCatalogue catalogue_{VoiceDirInfo{}};
  juce::ApplicationCommandManager command_manager_;
  RecordingComponent component_;
  std::unique_ptr<AudioController> controller_;
  juce::AudioBuffer<float> buffer_;
};

}  // namespace dwtest
