#pragma once

// The effect's editor window in the test host: a document with three tracks A, B and C on fake-engine singers, a
// region on A and on B, and a processor instance bound as the host's editor view. Windows record every command
// message they handle, into a list that outlives them, and check that it reaches them on the message thread.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "app/services/config.h"
#include "effect/ara/vocetta_audio_processor.h"
#include "effect/ara/vocetta_audio_processor_editor.h"
#include "app/panels/panel_controller.h"
#include "app/plugin_track/plugin_editor_frame.h"
#include "tests/effect/ara/vocetta_document_rig.h"
#include "tests/support/dw_message_pump.h"
#include "tests/support/dw_plugin_status_fixtures.h"

namespace dwtest {

class RecordingWindow : public VocettaAudioProcessorEditor {
 public:
  RecordingWindow(VocettaAudioProcessor& processor, std::vector<int>& handled)
      : VocettaAudioProcessorEditor(processor), handled_(handled) {}
  void handleCommandMessage(int id) override {
    EXPECT_TRUE(juce::MessageManager::getInstance()->isThisTheMessageThread()) << "command " << id;
    handled_.push_back(id);
    VocettaAudioProcessorEditor::handleCommandMessage(id);
  }

 private:
  std::vector<int>& handled_;
};

class EditorWindowTest : public VocettaDocumentTest {
 protected:
  void SetUp() override {
    VocettaDocumentTest::SetUp();
    Config& config = Config::GetInstance();
    saved_language_ = config.GetDisplayLanguage();
    saved_colour_ = config.GetColorMode();
    config.SetDisplayLanguage("en");
    PluginEditorFrame::KeyMapFile().deleteFile();
    MakeDocument();
  }

  void TearDown() override {
    CloseDocument();
    Config& config = Config::GetInstance();
    config.SetDisplayLanguage(saved_language_);
    config.SetColorMode(saved_colour_);
    PluginEditorFrame::KeyMapFile().deleteFile();
    VocettaDocumentTest::TearDown();
  }

  // The document with its three tracks and two regions, and the processor bound as its editor view.
  void MakeDocument() {
    Open();
    a_ = &AddTrack();
    b_ = &AddTrack();
    c_ = &AddTrack();
    dwara::ARAAudioSource& recording = host_->AddRecording(48000.0, 1, 4.0);
    region_a_ = &host_->AddRegion(*a_, recording, 0.0, 1.0);
    region_b_ = &host_->AddRegion(*b_, recording, 1.0, 1.0, 1.0);
    processor_ = std::make_unique<VocettaAudioProcessor>();
    host_->Bind(*processor_, dwara::AudioProcessorARAExtension::EDITOR_VIEW);
  }

  // Windows first, then the processor: its editor view is listed by the host until it goes.
  void CloseDocument() {
    windows_.clear();
    DispatchPendingMessages();
    processor_.reset();
    unhosted_.reset();
    CloseHost();
    commands_.clear();
  }

  VocettaAudioProcessorEditor& OpenWindow() { return OpenWindowOn(*processor_); }
  // A window of a processor that no ARA host has bound.
  VocettaAudioProcessorEditor& OpenUnhostedWindow() {
    if (unhosted_ == nullptr) unhosted_ = std::make_unique<VocettaAudioProcessor>();
    return OpenWindowOn(*unhosted_);
  }
  VocettaAudioProcessorEditor& OpenWindowOn(VocettaAudioProcessor& processor) {
    windows_.push_back(std::make_unique<RecordingWindow>(processor, handled_));
    return *windows_.back();
  }

  static PanelController& ControllerOf(VocettaAudioProcessorEditor& window) {
    PanelController* controller = window.GetPanelController();
    EXPECT_NE(controller, nullptr);
    return *controller;
  }
  // Whether the window shows a song editor.
  static bool HasContent(const VocettaAudioProcessorEditor& window) {
    for (juce::Component* child : window.getChildren())
      if (dynamic_cast<PanelController*>(child) != nullptr) return true;
    return false;
  }
  static double HorizontalZoom(VocettaAudioProcessorEditor& window) {
    return ControllerOf(window).ViewParts().horizontal_zoom.getValue();
  }
  // The track's editor-state element of `type`; invalid when it has none.
  static juce::ValueTree EditorElement(VocettaRegionSequence& track, const char* type) {
    return track.GetStateInformationTree().getChildWithName(type);
  }
  static void SetPlayState(VocettaRegionSequence& track, std::int64_t state) {
    SetTransportState(track.GetPluginStatus(), state);
  }

  VocettaRegionSequence* a_ = nullptr;
  VocettaRegionSequence* b_ = nullptr;
  VocettaRegionSequence* c_ = nullptr;
  dwara::ARAPlaybackRegion* region_a_ = nullptr;
  dwara::ARAPlaybackRegion* region_b_ = nullptr;
  std::unique_ptr<VocettaAudioProcessor> processor_;
  std::unique_ptr<VocettaAudioProcessor> unhosted_;
  std::vector<int> handled_;
  std::vector<std::unique_ptr<VocettaAudioProcessorEditor>> windows_;
  juce::String saved_language_;
  int saved_colour_ = 0;
};

}  // namespace dwtest
