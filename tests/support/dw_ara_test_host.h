#pragma once

// A DAW-like ARA host for the effect's suites: it makes a document with the plug-in's document controller,
// keeps tempo maps in musical contexts, adds tracks (region sequences made by the plug-in) whose regions play
// generated audio, edits and removes them, and binds plug-in instances, all as a host does on its main thread.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "app/ara/ara_factory.h"
#include "app/ara/ara_region_objects.h"
#include "tests/support/dw_ara_archive.h"
#include "tests/support/dw_fake_ara.h"

namespace dwtest {

// Sample `index` of `channel` of a generated recording.
using GeneratedAudio = std::function<float(int channel, std::int64_t index)>;

// A recording whose samples come from a function. Reads outside the recording give zeros.
class GeneratedAudioSource : public dwara::ARAAudioSource {
 public:
  GeneratedAudioSource(dwara::ARADocument& document, double sampleRate, int channelCount, std::int64_t sampleCount,
                       GeneratedAudio audio);

  bool readAudioSamples(std::int64_t start, int count, float* const* channels) const override;

  // While false, reads fail as when the host cannot reach its audio.
  bool readable = true;

 private:
  GeneratedAudio audio_;
};

// A plug-in document controller with nothing of its own to store or restore.
class PlainDocumentController : public dwara::ARADocumentControllerSpecialisation {
 public:
  bool doStoreObjectsToStream(dwara::ARAOutputStream&, const dwara::StoreObjectsFilter*) override { return true; }
  bool doRestoreObjectsFromStream(dwara::ARAInputStream&, const dwara::RestoreObjectsFilter*) override {
    return true;
  }
};

class AraTestHost : public FakeDocumentController {
 public:
  // `controller` makes the host's region sequences; it must outlive the host's document.
  explicit AraTestHost(dwara::ARADocumentControllerSpecialisation& controller);

  dwara::ARADocument& Document() { return MakeDocument(); }

  // Tempo maps: a context's entries replaced and the change announced.
  void ChangeTempoMap(FakeMusicalContext& context, std::vector<dwara::ARAContentTempoEntry> entries);

  // A new track, made by the plug-in's document controller; `T` is the type the test expects it to be.
  dwara::ARARegionSequence& AddTrack();
  template <typename T>
  T& AddTrackAs() {
    return dynamic_cast<T&>(AddTrack());
  }
  // Removes a track with its regions.
  void RemoveTrack(dwara::ARARegionSequence& track) { Document().removeRegionSequence(track); }

  // A recording of `seconds` at `sampleRate`; by default sample i of channel c is (c + 1) × i / 1000 (wrapping
  // to stay in [−1, 1]).
  GeneratedAudioSource& AddRecording(double sampleRate, int channelCount, double seconds, GeneratedAudio audio = {});
  void RemoveRecording(dwara::ARAAudioSource& source) { Document().removeAudioSource(source); }

  // A region of `recording` from `startInRecording` for `duration` seconds, placed at `position` on `track`.
  dwara::ARAPlaybackRegion& AddRegion(dwara::ARARegionSequence& track, dwara::ARAAudioSource& recording,
                                      double position, double duration, double startInRecording = 0.0);
  // The host's edits of a region: moved on the timeline, or removed.
  void MoveRegion(dwara::ARAPlaybackRegion& region, double position);
  void RemoveRegion(dwara::ARAPlaybackRegion& region);

  dwara::ARADocumentControllerSpecialisation& Controller() { return controller_; }

  // A plug-in instance given the editor-renderer role, rendering `track` when one is named; the host keeps it
  // until it removes it or closes.
  dwara::ARAEditorRenderer& AddEditorRenderer(dwara::ARARegionSequence* track = nullptr);
  void RemoveEditorRenderer(dwara::ARAEditorRenderer& renderer);
  // Saving the document into `bytes`, the archive refusing any write that reaches byte `failAt`; the plug-in's
  // answer.
  bool Save(std::vector<std::uint8_t>& bytes, std::size_t failAt = std::numeric_limits<std::size_t>::max());
  // Reopening a saved document: `bytes` restored into this host's tracks, the archive refusing any read that
  // reaches byte `failAt`; the plug-in's answer.
  bool Restore(std::vector<std::uint8_t> bytes, std::size_t failAt = std::numeric_limits<std::size_t>::max());

  // What the host showed of storing and restoring.
  RecordingArchivingController progress;

 private:
  std::vector<std::unique_ptr<dwara::ARAEditorRenderer>> renderers_;
  dwara::ARADocumentControllerSpecialisation& controller_;
  dwara::ARARegionSequenceHostRef next_host_ref_ = 1;
};

}  // namespace dwtest
