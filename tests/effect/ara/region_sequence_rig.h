#pragma once

// Effect tracks in a test host: a document controller that makes VocettaRegionSequences over fake-engine
// singers whose members are in reach, a recording crash reporter and a command recorder.

#include <memory>
#include <string>
#include <vector>

#include "effect/ara/vocetta_region_sequence.h"
#include "tests/app/wrapper/singer_test_rig.h"
#include "tests/support/dw_ara_test_host.h"
#include "tests/support/dw_scripted_play_head.h"

namespace dwtest {

// Makes the host's tracks as the effect does, each over a TestSinger of the effect kind.
class TestEffectController : public dwara::ARADocumentControllerSpecialisation {
 public:
  explicit TestEffectController(std::unique_ptr<SentryWrapper>& crashReporter) : crash_reporter_(crashReporter) {}

  bool doStoreObjectsToStream(dwara::ARAOutputStream&, const dwara::StoreObjectsFilter*) override { return true; }
  bool doRestoreObjectsFromStream(dwara::ARAInputStream&, const dwara::RestoreObjectsFilter*) override {
    return true;
  }
  std::unique_ptr<dwara::ARARegionSequence> doCreateRegionSequence(dwara::ARADocument& document,
                                                                   dwara::ARARegionSequenceHostRef hostRef) override {
    return std::make_unique<VocettaRegionSequence>(&document, hostRef, crash_reporter_,
                                                   [](std::unique_ptr<SentryWrapper>& reporter) {
                                                     return std::make_unique<TestSinger>(reporter, TrackVariant::EFFECT);
                                                   });
  }

 private:
  std::unique_ptr<SentryWrapper>& crash_reporter_;
};

class RegionSequenceTest : public WrapperTest {
 protected:
  void TearDown() override {
    host_.reset();
    WrapperTest::TearDown();
  }

  // A new track of the host, its commands recorded.
  VocettaRegionSequence& AddTrack() {
    VocettaRegionSequence& track = host_->AddTrackAs<VocettaRegionSequence>();
    track.AddCommandListener(&commands_);
    return track;
  }

  static TestSinger& SingerOf(VocettaRegionSequence& track) { return static_cast<TestSinger&>(*track.GetSinger()); }

  // The song's tempo marks as (Clock, Tempo).
  static std::vector<std::pair<int, double>> MarksOf(VocettaRegionSequence& track) {
    std::vector<std::pair<int, double>> marks;
    for (const juce::ValueTree& mark : SingerOf(track).GetScore().tempo_track_->events_) {
      marks.emplace_back(static_cast<int>(mark[ATTRIBUTE_CLOCK]), static_cast<double>(mark[ATTRIBUTE_TEMPO]));
    }
    return marks;
  }

  // Freezes the track's singer on a short WAV at `rate`, with its present state as the state at freeze.
  static void Freeze(VocettaRegionSequence& track, double rate = 48000.0) {
    TestSinger& singer = SingerOf(track);
    FreezeOnFile(singer, std::vector<float>(64, 0.25f), rate);
    juce::ValueTree atFreeze("StateAtFreeze");
    singer.AddStateInformation(atFreeze, false);
    singer.state_at_freeze_ = atFreeze;
  }

  TestEffectController controller_{reporter_};
  std::unique_ptr<AraTestHost> host_ = std::make_unique<AraTestHost>(controller_);
  RecordingCommands commands_;
};

}  // namespace dwtest
