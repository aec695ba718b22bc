#pragma once

// A singer track node over a test wrapper and the fake engine, with a scripted play head, a recording editor
// and a catalogue that the test fills.

#include <memory>
#include <optional>
#include <vector>

#include "standalone/audio/singer_processor.h"
#include "tests/app/wrapper/singer_test_rig.h"
#include "tests/support/dw_scripted_play_head.h"

namespace dwtest {

// A track document over the fake engine with the members the node tests reach.
class NodeWrapper : public Singer {
 public:
  explicit NodeWrapper(std::unique_ptr<SentryWrapper>& reporter)
      : Singer(nullptr, nullptr, nullptr, nullptr, reporter, TAG_SINGER_CONFIG) {}
  using Singer::analyzer_;
  using Singer::frame_parameter_changes_;
  using Singer::freeze_file_hash_;
  using Singer::freeze_file_path_;
  using Singer::freeze_reader_;
  using Singer::freeze_state_;
  using Singer::is_analyzer_valid_;
  using Singer::is_end_time_valid_;
  using Singer::neural_voice_;
  using Singer::phoneme_sequence_;
  using Singer::play_position_;
  using Singer::singer_;
  using Singer::state_at_freeze_;
  using Singer::synthesis_lock_;
  using Singer::voice_hash_check_thread_;
  using Singer::voice_information_;
  using Singer::voice_language_id_;

  void SingScore() { SingFakeScore(*this); }
};

class IdleTransport : public IPlayControl {
 public:
  void TransportPlay(bool, juce::NotificationType) override {}
  void TransportLoop(bool, juce::NotificationType) override {}
  void SetLoopRange(const juce::Range<double>&) override {}
  juce::Range<double> GetLoopRange() const override { return {}; }
  void MovePosition(double) override {}
  void MoveToStartPosition() override {}
  void SetPlayPosition(double) override {}
  bool IsPlaying() const override { return false; }
};

// A speaker "Ann <file>" with voice `fileName` 1.0 installed and listed in `catalogue`; its record.
inline juce::ValueTree AddCatalogueVoice(VoiceCatalogue& catalogue, const juce::String& fileName) {
  const juce::ValueTree installed = InstallVoice(fileName, "1.0");
  SpeakerInformation_V2 speaker;
  speaker.type = 1;
  speaker.name = "Ann " + fileName;
  speaker.language = "en_US";
  VoiceInformation_V2 voice;
  voice.name = fileName;
  voice.version = "1.0";
  voice.hash = installed[ATTRIBUTE_VOICE_HASH].toString();
  voice.dir_info = catalogue.dir_info;
  speaker.voices.push_back(voice);
  catalogue.speakers.push_back(speaker);
  return voice.ConvertToValueTree(speaker.name, speaker.language);
}

class SingerProcessorTest : public WrapperTest {
 protected:
  void SetUp() override {
    WrapperTest::SetUp();
    catalogue_.dir_info.song_voice_dir = DEFAULT_SONG_VOICE_DIR().getFullPathName();
  }
  void TearDown() override {
    if (processor_ != nullptr) processor_->RemoveCommandListener(&commands_);
    processor_.reset();
    DispatchPendingMessages();
    DEFAULT_SONG_VOICE_DIR().deleteRecursively();
    WrapperTest::TearDown();
  }

  // A node over a new test wrapper, listened to by commands_.
  void MakeNode(const juce::ValueTree& state = {}) {
    auto wrapper = std::make_unique<NodeWrapper>(reporter_);
    wrapper_ = wrapper.get();
    processor_ = std::make_unique<SingerProcessor>(catalogue_, reporter_, command_manager_, transport_,
                                                   std::move(wrapper), state, nullptr, nullptr);
    processor_->setPlayHead(&play_head_);
    processor_->AddCommandListener(&commands_);
  }

  // A node with a sung two-note song, prepared at 48 kHz.
  void MakeSingingNode() {
    MakeNode();
    ASSERT_TRUE(wrapper_->GetScore().note_track_.AddEvent(Note(3840, 960, "la"), nullptr));
    ASSERT_TRUE(wrapper_->GetScore().note_track_.AddEvent(Note(4800, 960, "li"), nullptr));
    wrapper_->SingScore();
    Prepare(48000.0);
    ASSERT_TRUE(wrapper_->is_end_time_valid_.load());
  }

  juce::ValueTree AddCatalogueVoice(const juce::String& fileName) {
    return dwtest::AddCatalogueVoice(catalogue_, fileName);
  }

  // As the graph prepares a node.
  void Prepare(double rate, SingerProcessor* node = nullptr) {
    SingerProcessor& target = node != nullptr ? *node : *processor_;
    target.setRateAndBufferSizeDetails(rate, 512);
    target.prepareToPlay(rate, 512);
  }

  // One block, then the editor's poll of what it published.
  std::vector<float> Process(int length = 512, int channels = 2) {
    buffer_.setSize(channels, length);
    buffer_.clear();
    juce::MidiBuffer midi;
    processor_->processBlock(buffer_, midi);
    processor_->DeliverPublishedCommands();
    return {buffer_.getReadPointer(0), buffer_.getReadPointer(0) + length};
  }

  VoiceCatalogue catalogue_{VoiceDirInfo{}};
  juce::ApplicationCommandManager command_manager_;
  IdleTransport transport_;
  ScriptedPlayHead play_head_;
  RecordingCommands commands_;
  NodeWrapper* wrapper_ = nullptr;
  std::unique_ptr<SingerProcessor> processor_;
  juce::AudioBuffer<float> buffer_;
};

}  // namespace dwtest
