#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/wrapper/dw_singer_wrapper.h"

namespace dwtest {

// Stands in front of a wrapper's track for its lifetime: each notice the wrapper gives is passed on to the track
// it stands in front of, which gets the wrapper back when the recorder goes, then recorded by name ("before",
// "after", "before edit", "after edit", "voice set", "before mark", "after mark", "freeze begin", "freeze end")
// and handed to `on`. In front of no track an edit is recorded as a change ("before", "after"), as a track
// that tells edits apart from changes would not. The freeze begin comes on the engine's worker: a test that
// reads `heard` meanwhile waits for the render first.
class TrackChangeRecorder : public TrackChangeListener {
 public:
  explicit TrackChangeRecorder(DWSingerWrapper& wrapper) : wrapper_(wrapper), next_(wrapper.GetTrackListener()) {
    wrapper_.SetTrackListener(this);
  }
  ~TrackChangeRecorder() override { wrapper_.SetTrackListener(next_); }
  TrackChangeRecorder(const TrackChangeRecorder&) = delete;
  TrackChangeRecorder& operator=(const TrackChangeRecorder&) = delete;

  void BeginChange() override { Pass(&TrackChangeListener::BeginChange, "before"); }
  void EndChange() override { Pass(&TrackChangeListener::EndChange, "after"); }
  void BeginEdit() override { Pass(&TrackChangeListener::BeginEdit, next_ != nullptr ? "before edit" : "before"); }
  void EndEdit() override { Pass(&TrackChangeListener::EndEdit, next_ != nullptr ? "after edit" : "after"); }
  void VoiceSet() override { Pass(&TrackChangeListener::VoiceSet, "voice set"); }
  void BeginMarkChange() override { Pass(&TrackChangeListener::BeginMarkChange, "before mark"); }
  void EndMarkChange() override { Pass(&TrackChangeListener::EndMarkChange, "after mark"); }
  void FreezeBegan() override { Pass(&TrackChangeListener::FreezeBegan, "freeze begin"); }
  void FreezeEnded() override { Pass(&TrackChangeListener::FreezeEnded, "freeze end"); }

  std::vector<std::string> heard;
  // Runs once the track behind has heard the notice; the last the recorder does with it.
  std::function<void(const std::string& notice)> on;

 private:
  void Pass(void (TrackChangeListener::*notice)(), const std::string& name) {
    if (next_ != nullptr) (next_->*notice)();
    heard.push_back(name);
    if (on) on(name);
  }

  DWSingerWrapper& wrapper_;
  TrackChangeListener* const next_;
};

}  // namespace dwtest
