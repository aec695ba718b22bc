/*
 * Checks how tracks, regions and recordings are announced as the host edits them, and how a
 * recording delivers samples. One listener joins the document, then each track and recording as it
 * is added, and each region through its track, so a single list shows the order of notices across
 * the levels. The first test runs a series of edits up to closing the document and compares that
 * whole list; the second reads generated samples across both ends of a recording.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/dw_ara_test_host.h"

namespace dwtest {
namespace {

// Records the notices about tracks, regions and recordings as "<notice> <host ref or region start>".
class TrackNotices : public dwara::ARADocumentListener,
                public dwara::ARARegionSequenceListener,
                public dwara::ARAPlaybackRegionListener,
                public dwara::ARAAudioSourceListener {
 public:
  void didAddRegionSequenceToDocument(dwara::ARADocument*, dwara::ARARegionSequence* sequence) override {
    // Without joining the track here, the regions added to it later would go unheard.
    sequence->addListener(this);
    seen.push_back("track " + std::to_string(sequence->getHostRef()));
  }
  void willRemoveRegionSequenceFromDocument(dwara::ARADocument*, dwara::ARARegionSequence* sequence) override {
    seen.push_back("removing track " + std::to_string(sequence->getHostRef()));
  }
  void didAddAudioSourceToDocument(dwara::ARADocument*, dwara::ARAAudioSource* source) override {
    source->addListener(this);
    seen.push_back("recording");
  }
  void willRemoveAudioSourceFromDocument(dwara::ARADocument*, dwara::ARAAudioSource*) override {
    seen.push_back("removing recording");
  }
  void willDestroyDocument(dwara::ARADocument*) override { seen.push_back("document"); }
  void didAddPlaybackRegionToRegionSequence(dwara::ARARegionSequence* sequence,
                                            dwara::ARAPlaybackRegion* region) override {
    // The last link of the chain: move and destroy notices come from the region itself, not from
    // its track.
    region->addListener(this);
    seen.push_back("region " + Start(region) + " on " + std::to_string(sequence->getHostRef()));
  }
  void willRemovePlaybackRegionFromRegionSequence(dwara::ARARegionSequence*, dwara::ARAPlaybackRegion* region) override {
    seen.push_back("removing region " + Start(region));
  }
  void willDestroyRegionSequence(dwara::ARARegionSequence* sequence) override {
    seen.push_back("destroying track " + std::to_string(sequence->getHostRef()));
  }
  void didUpdatePlaybackRegionProperties(dwara::ARAPlaybackRegion* region) override {
    seen.push_back("moved region " + Start(region));
  }
  void willDestroyPlaybackRegion(dwara::ARAPlaybackRegion* region) override {
    seen.push_back("destroying region " + Start(region));
  }
  void willDestroyAudioSource(dwara::ARAAudioSource*) override { seen.push_back("destroying recording"); }

  std::vector<std::string> seen;

 private:
  // The start is read when the notice arrives and cut to whole seconds, so a region moved from 5.0
  // to 7.0 appears as "7" from then on. Regions need different whole-second starts to be told
  // apart.
  static std::string Start(const dwara::ARAPlaybackRegion* region) {
    return std::to_string(static_cast<int>(region->getStartInPlaybackTime()));
  }
};

using PlainController = PlainDocumentController;

TEST(ARARegionObjects, TheHostsEditsAreAnnouncedAndRegionsGoBeforeTheirTracks) {
  PlainController controller;
  AraTestHost host(controller);
  TrackNotices notices;
  host.Document().addListener(&notices);
  EXPECT_EQ(host.Document().getDocumentController<PlainController>(), &controller);

  dwara::ARARegionSequence& first = host.AddTrack();
  dwara::ARARegionSequence& second = host.AddTrack();
  GeneratedAudioSource& recording = host.AddRecording(44100.0, 2, 10.0);
  // Starts at 1.0 s and lasts 2.0 s, so it ends at 3.0; the 0.5 is where it begins within the
  // recording.
  dwara::ARAPlaybackRegion& a = host.AddRegion(first, recording, 1.0, 2.0, 0.5);
  host.AddRegion(second, recording, 3.0, 1.0);
  dwara::ARAPlaybackRegion& c = host.AddRegion(first, recording, 5.0, 1.0);
  EXPECT_EQ(first.getPlaybackRegions(), (std::vector<dwara::ARAPlaybackRegion*>{&a, &c}));
  EXPECT_EQ(a.getAudioModification()->getAudioSource(), &recording);
  EXPECT_EQ(a.getRegionSequence(), &first);
  EXPECT_DOUBLE_EQ(a.getStartInAudioModificationTime(), 0.5);
  EXPECT_DOUBLE_EQ(a.getEndInPlaybackTime(), 3.0);
  // 10 s at 44100 Hz, counted per channel and not doubled for stereo.
  EXPECT_EQ(recording.getSampleCount(), 441000);

  // The notice follows the change, so it already carries the new start, 7.
  host.MoveRegion(c, 7.0);
  host.RemoveRegion(a);
  host.RemoveTrack(first);
  // Track 2 still holds region 3 here. The recording is taken down first and ends its region with
  // it, so the track is empty when its own turn comes.
  host.DestroyDocument();
  EXPECT_EQ(notices.seen, (std::vector<std::string>{
                              "track 1", "track 2", "recording", "region 1 on 1", "region 3 on 2", "region 5 on 1",
                              "moved region 7", "removing region 1", "destroying region 1",
                              // a track's regions go first
                              "removing region 7", "destroying region 7", "removing track 1", "destroying track 1",
                              "document", "removing recording", "removing region 3", "destroying region 3",
                              "destroying recording", "removing track 2", "destroying track 2"}));
}

TEST(ARARegionObjects, ARecordingReadsItsGeneratedSamplesAndZerosBeyond) {
  PlainController controller;
  AraTestHost host(controller);
  // 0.004 s at 1000 Hz makes 4 samples: 0 to 3 on the left channel, 10 to 13 on the right.
  GeneratedAudioSource& recording =
      host.AddRecording(1000.0, 2, 0.004, [](int channel, std::int64_t index) { return channel * 10.0f + index; });
  // Filled with -1 so that a zero found later must have been written by the read.
  std::vector<float> left(6, -1.0f);
  std::vector<float> right(6, -1.0f);
  float* channels[] = {left.data(), right.data()};
  // Six samples from -1 cover indices -1 to 4. The two outside the recording come back as zeros
  // and the read still succeeds; on the left, the first 0 is padding and the second is sample 0.
  ASSERT_TRUE(recording.readAudioSamples(-1, 6, channels));
  EXPECT_EQ(left, (std::vector<float>{0, 0, 1, 2, 3, 0}));
  EXPECT_EQ(right, (std::vector<float>{0, 10, 11, 12, 13, 0}));
  recording.readable = false;
  // Sample 0 exists, so the refusal comes from the switched-off access and not from the range.
  EXPECT_FALSE(recording.readAudioSamples(0, 1, channels));
}

}  // namespace
}  // namespace dwtest
