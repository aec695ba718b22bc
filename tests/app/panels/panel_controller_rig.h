#pragma once

// The plug-in editor's panel controller over a plug-in track on the fake engine, with a recording host side, a
// scripted ARA host, recorded questions and a voice download manager whose web service the test answers.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/editor/look_and_feel_dw.h"
#include "app/services/config.h"
#include "app/services/speaker_data_download_manager.h"
#include "app/services/zelbrook_api_client.h"
#include "app/panels/control_panel.h"
#include "app/panels/i_audio_processor.h"
#include "app/panels/panel_controller.h"
#include "tests/app/wrapper/singer_test_rig.h"
#include "tests/support/dw_fake_ara.h"
#include "tests/support/dw_recording_message_boxes.h"
#include "tests/support/dw_temp_dir.h"
#include "tests/support/dw_plugin_status_fixtures.h"

namespace dwtest {

// The editor's host-side operations, recording the tempo-sync requests.
class RecordingHostSide : public IAudioProcessor {
 public:
  bool GetStateInformation(const juce::String& path) override {
    state_exports.push_back(path);
    return state_export_result;
  }
  void SetStateInformation(const juce::String& path) override { state_paths.push_back(path); }
  void GetStateInformation(juce::MemoryBlock& destination) override { destination.append(state.getData(), state.getSize()); }
  void SetStateInformation(juce::InputStream& input) override {
    juce::MemoryBlock bytes;
    input.readIntoMemoryBlock(bytes);
    state_streams.push_back(bytes);
  }
  void SetTempoSyncEnable(bool enable) override { tempo_sync_requests.push_back(enable); }

  std::vector<bool> tempo_sync_requests;
  // The imports asked for: track-data paths and the bytes of imported streams.
  std::vector<juce::String> state_paths;
  std::vector<juce::MemoryBlock> state_streams;
  // The track-data exports asked for, what they report, and the state bytes the host gives.
  std::vector<juce::String> state_exports;
  bool state_export_result = true;
  juce::MemoryBlock state;
};

// The web service's download addresses by "kind/name/version"; others get 404.
class ServiceAddresses : public IHttpGetter {
 public:
  HttpResponse Get(const std::string& url, const std::vector<std::string>&, int) override {
    HttpResponse response;
    response.status = 404;
    for (const auto& [key, address] : addresses) {
      if (url.find("/" + key + "/download") == std::string::npos) continue;
      response.status = 200;
      response.body = address;
    }
    return response;
  }

  std::map<std::string, std::string> addresses;
};

// Performs the tuning command (55) and records every command performed.
class TuningCommandTarget : public juce::ApplicationCommandTarget {
 public:
  juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
  void getAllCommands(juce::Array<juce::CommandID>& commands) override { commands.add(55); }
  void getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info) override {
    info = juce::ApplicationCommandInfo(id);
    info.shortName = "Change Tuning Pitch";
  }
  bool perform(const InvocationInfo& info) override {
    performed.push_back(info.commandID);
    return true;
  }

  std::vector<int> performed;
};

class PanelControllerTest : public WrapperTest {
 public:
  void SetUp() override {
    WrapperTest::SetUp();
    quantize_setting_ = Config::GetInstance().GetNeedingToQuantize();
    singer_ = std::make_unique<TestSinger>(reporter_, TrackVariant::PLUGIN);
    auto getter = std::make_unique<ServiceAddresses>();
    service_ = getter.get();
    client_ = std::make_unique<ZelbrookApiClient>("https://service.example/api/v1", 0, 2, std::move(getter));
    downloads_ = std::make_unique<SpeakerDataDownloadManager>(*client_, voice_root_);
  }

  void TearDown() override {
    if (controller_ != nullptr) controller_->setLookAndFeel(nullptr);
    controller_.reset();
    Config::GetInstance().SetNeedingToQuantize(quantize_setting_);
    WrapperTest::TearDown();
  }

  // The controller at 1024 x 576; with `araView`, opened from an ARA editor view of the scripted host.
  PanelController& Make(bool araView = false, bool tempoSyncAvailable = false, bool tempoSyncOn = false) {
    if (araView && !ara_instance_.isBoundToARA())
      ara_host_.Bind(ara_instance_, dwara::AudioProcessorARAExtension::EDITOR_VIEW);
    controller_ = std::make_unique<PanelController>(araView ? ara_instance_.getEditorView() : nullptr, host_side_,
                                                    *downloads_, *singer_, status_, commands_, tempoSyncAvailable,
                                                    tempoSyncOn, speakers_, clipboard_, keyboard_);
    controller_->SetMessageBoxes(boxes_);
    controller_->setLookAndFeel(&look_);
    controller_->setSize(1024, 576);
    controller_->plugin_state_changed_callback_ = [this] { ++state_changes_; };
    return *controller_;
  }

  cantorel::ControlPanel& Bar() { return *controller_->control_panel_; }

  void SetState(std::int64_t state, std::optional<double> seconds = std::nullopt) {
    SetTransportState(status_, state);
    if (seconds.has_value()) {
      const double rate = status_.GetSampleRate();
      EditHostPosition(status_, [&](juce::AudioPlayHead::PositionInfo& position) {
        position.setTimeInSeconds(*seconds);
        position.setTimeInSamples(static_cast<std::int64_t>(*seconds * rate));
      });
    }
  }

  std::int64_t State() { return status_.GetTransportState(); }

  // A song of two sung notes, so that it has a length to render.
  void MakeSingingSong() {
    ASSERT_TRUE(singer_->GetScore().note_track_.AddEvent(Note(3840, 960, "la"), nullptr));
    ASSERT_TRUE(singer_->GetScore().note_track_.AddEvent(Note(4800, 960, "li"), nullptr));
    SingFakeScore(*singer_);
  }

  // The one question asked since the last call.
  RecordingMessageBoxes::Question TakeQuestion() {
    EXPECT_EQ(boxes_.questions.size(), 1u);
    if (boxes_.questions.empty()) return {};
    RecordingMessageBoxes::Question question = boxes_.questions.back();
    boxes_.questions.clear();
    return question;
  }

  // The song's end as the engine's timing would give it, so that measures can be inserted before it.
  void KnowSongEnd(double seconds = 1000.0) {
    singer_->end_time_ = seconds;
    singer_->is_end_time_valid_ = true;
  }

  // Invokes application command `id` on the controller, as the command manager does.
  void Invoke(int id) { controller_->applicationCommandInvoked(juce::ApplicationCommandTarget::InvocationInfo(id)); }

  std::vector<int> NoteClocks() const {
    std::vector<int> clocks;
    for (const juce::ValueTree& note : singer_->GetScore().note_track_.events_) clocks.push_back(ClockOf(note));
    return clocks;
  }

  juce::String StatusText() const { return controller_->status_bar_.GetMessageText(); }
  StatusBar::MessageType StatusType() const { return controller_->status_bar_.GetMessageType(); }

  PluginStatus status_{true};
  juce::ApplicationCommandManager commands_;
  RecordingHostSide host_side_;
  TempDir voice_dir_;
  juce::File voice_root_{juce::String(voice_dir_.Path().string())};
  ServiceAddresses* service_ = nullptr;
  std::unique_ptr<ZelbrookApiClient> client_;
  std::unique_ptr<SpeakerDataDownloadManager> downloads_;
  std::unique_ptr<TestSinger> singer_;
  std::vector<SpeakerInformation_V2> speakers_;
  juce::SharedResourcePointer<Clipboard> clipboard_;
  juce::MidiKeyboardState keyboard_;
  FakeDocumentController ara_host_;
  // An instance of the plug-in as the ARA host binds it.
  class AraInstance : public dwara::AudioProcessorARAExtension {} ara_instance_;
  RecordingMessageBoxes boxes_;
  LookAndFeel_DW look_;
  int state_changes_ = 0;
  bool quantize_setting_ = false;
  std::unique_ptr<PanelController> controller_;
};

}  // namespace dwtest
