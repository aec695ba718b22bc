#pragma once

// A document of the effect in the test host: the real document controller over fake-engine singers, the test's
// recording crash reporter, a recording message box and a command recorder per track.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "effect/ara/vocetta_document_controller.h"
#include "tests/app/wrapper/catalogue_test_rig.h"
#include "tests/app/wrapper/singer_test_rig.h"
#include "tests/support/dw_ara_test_host.h"
#include "tests/support/dw_recording_message_boxes.h"
#include "tests/support/dw_scripted_play_head.h"

namespace dwtest {

class VocettaDocumentTest : public WrapperTest {
 protected:
  void TearDown() override {
    CloseHost();
    WrapperTest::TearDown();
    DEFAULT_SONG_VOICE_DIR().deleteRecursively();
  }

  // The host closes the document once the tracks' voice checks have ended.
  void CloseHost() {
    if (host_ != nullptr) {
      for (dwara::ARARegionSequence* track : host_->Document().getRegionSequences()) {
        TestSinger& singer = SingerOf(dynamic_cast<VocettaRegionSequence&>(*track));
        if (singer.voice_hash_check_thread_ != nullptr) singer.voice_hash_check_thread_->waitForThreadToExit(-1);
      }
    }
    host_.reset();
    controller_.reset();
  }

  // A controller whose crash reporter is the test's recording one (handed over when the settings ask for one).
  std::unique_ptr<VocettaDocumentController> MakeController() {
    return std::make_unique<VocettaDocumentController>(
        [this](const juce::String& release, std::unique_ptr<juce::FileLogger>) {
          releases_.push_back(release);
          return std::move(reporter_);
        },
        [](std::unique_ptr<SentryWrapper>& reporter) {
          return std::make_unique<TestSinger>(reporter, TrackVariant::EFFECT);
        });
  }

  // The host opens a document of the effect.
  void Open() {
    controller_ = MakeController();
    host_ = std::make_unique<AraTestHost>(*controller_);
  }

  // A new track of the host, its commands recorded and its boxes shown to the test.
  VocettaRegionSequence& AddTrack() {
    VocettaRegionSequence& track = host_->AddTrackAs<VocettaRegionSequence>();
    commands_.push_back(std::make_unique<RecordingCommands>());
    track.AddCommandListener(commands_.back().get());
    track.SetMessageBoxes(boxes_);
    return track;
  }

  static TestSinger& SingerOf(VocettaRegionSequence& track) { return static_cast<TestSinger&>(*track.GetSinger()); }

  // How many breadcrumbs read `text`.
  size_t Crumbs(const std::string& text) const {
    const auto all = Breadcrumbs();
    return static_cast<size_t>(std::count_if(all.begin(), all.end(), [&](const auto& c) { return c.second == text; }));
  }

  std::vector<juce::String> releases_;
  std::unique_ptr<VocettaDocumentController> controller_;
  std::unique_ptr<AraTestHost> host_;
  std::vector<std::unique_ptr<RecordingCommands>> commands_;
  RecordingMessageBoxes boxes_;
};

}  // namespace dwtest
