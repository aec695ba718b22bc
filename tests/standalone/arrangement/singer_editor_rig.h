#pragma once

// A singer track node over the fake engine with its editor's controller, inside a parent that records the
// status-bar messages.

#include <memory>
#include <vector>

#include "app/editor/look_and_feel_dw.h"
#include "app/services/config.h"
#include "standalone/arrangement/singer_panel_controller.h"
#include "tests/standalone/audio/singer_processor_rig.h"
#include "tests/support/dw_recording_message_boxes.h"
#include "tests/support/dw_recording_status_bar.h"
#include "tests/support/dw_plugin_status_fixtures.h"

namespace dwtest {

// The node's document with the voice-check flag and the tuning shift in reach.
class EditorNodeWrapper : public NodeWrapper {
 public:
  using NodeWrapper::NodeWrapper;
  using DWSingerWrapper::is_checking_voice_hash_;
  using DWSingerWrapper::vocoder_log_f0_shift_;
};

class SingerEditorTest : public SingerProcessorTest {
 protected:
  void SetUp() override {
    SingerProcessorTest::SetUp();
    split_mode_ = Config::GetInstance().GetLyricEditSplitMode();
  }

  void TearDown() override {
    if (controller_ != nullptr) controller_->setLookAndFeel(nullptr);
    controller_.reset();
    Config::GetInstance().SetLyricEditSplitMode(split_mode_);
    SingerProcessorTest::TearDown();
  }

  // A node whose song holds `notes`, before any editor is made.
  void MakeTrack(const std::vector<juce::ValueTree>& notes = {}, const juce::ValueTree& voice = {}) {
    auto wrapper = std::make_unique<EditorNodeWrapper>(reporter_);
    node_ = wrapper.get();
    wrapper_ = wrapper.get();
    for (const juce::ValueTree& note : notes) EXPECT_TRUE(node_->GetScore().note_track_.AddEvent(note, nullptr));
    if (voice.isValid()) node_->voice_information_ = voice;
    processor_ = std::make_unique<SingerProcessor>(catalogue_, reporter_, command_manager_, transport_,
                                                   std::move(wrapper), juce::ValueTree(), nullptr, nullptr);
  }

  // The track's controller, laid out at the given size inside parent_.
  SingerPanelController& MakeController(int width = 1000, int height = 600) {
    if (processor_ == nullptr) MakeTrack();
    controller_ = std::make_unique<SingerPanelController>(*processor_, *node_, processor_->GetPluginStatus(),
                                                          command_manager_, transport_, catalogue_.speakers,
                                                          clipboard_, processor_->GetKeyboardState());
    controller_->SetMessageBoxes(boxes_);
    controller_->setLookAndFeel(&look_);
    parent_.addAndMakeVisible(*controller_);
    controller_->setSize(width, height);
    return *controller_;
  }

  // Makes the play position known to the editor.
  void SetPlayPosition(double seconds, std::int64_t state = PluginStatus::STOPPED) {
    PluginStatus& status = processor_->GetPluginStatus();
    EditHostPosition(status, [seconds](juce::AudioPlayHead::PositionInfo& position) { position.setTimeInSeconds(seconds); });
    SetTransportState(status, state);
  }

  RecordingStatusBarParent parent_;
  LookAndFeel_DW look_;
  juce::SharedResourcePointer<Clipboard> clipboard_;
  EditorNodeWrapper* node_ = nullptr;
  // Dialogs the controller opens are recorded, never shown.
  RecordingMessageBoxes boxes_;
  std::unique_ptr<SingerPanelController> controller_;
  int split_mode_ = 0;
};

}  // namespace dwtest
