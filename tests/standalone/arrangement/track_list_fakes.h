/*
 * Stands in for the engine, the freeze windows, the timeline and the web service, so that
 * arrangement components can be tested in memory. The code under test calls these classes through
 * their interfaces, while the test sets public fields beforehand and reads the logged calls and
 * stored values afterwards. Many operations are only logged and change nothing, so a test that
 * needs their result has to put it into the fields itself. The freeze dialogs also work the other
 * way: the test triggers the callbacks that a user's answer would.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/services/zelbrook_api_client.h"
#include "standalone/arrangement/arrangement_timeline.h"
#include "standalone/arrangement/freeze_dialogs.h"
#include "standalone/audio/track_control.h"

namespace dwtest {

// A web service that never answers, for download managers that must not reach the network.
class OfflineHttpGetter : public IHttpGetter {
 public:
  // Returns a default-constructed response at once, whatever is asked for, so callers neither wait
  // nor open a connection.
  HttpResponse Get(const std::string&, const std::vector<std::string>&, int) override { return {}; }
};

// A track list in memory that logs every change as text ("SetVolume(0, -6.0)"). Tracks are a plain vector;
// selecting one clears the others, as the engine does.
class RecordingTrackControl : public ITrackControl {
 public:
  // Freeze state, progress and voice are plain fields, so a test can put a track into any state
  // without running an engine.
  struct Track {
    TrackInfo info;
    bool freezed = false;
    bool freezing = false;
    std::uint64_t freeze_progress = 0;
    std::uint64_t freeze_total = 0;
    juce::ValueTree voice;
  };

  Track& AddSinger(const juce::String& name) { return Add(name, SINGER); }
  Track& AddAudio(const juce::String& name) { return Add(name, AUDIO); }
  // Adds a track without logging it, so setup does not appear in calls. The returned reference
  // points into the vector and can be invalidated by the next Add; use tracks[i] once there are
  // several.
  Track& Add(const juce::String& name, TrackType type) {
    Track track;
    track.info.name = name;
    track.info.type = type;
    tracks.push_back(track);
    return tracks.back();
  }
  // Setters log first and then check this, so a call with a bad index is still visible in the log
  // but changes nothing.
  bool Has(int index) const { return index >= 0 && index < static_cast<int>(tracks.size()); }
  void Log(const juce::String& call) { calls.push_back(call.toStdString()); }
  // Rounds to one decimal for the log only: -6.04 is logged as "-6.0" while the field keeps -6.04.
  // Pan values are logged with two decimals instead.
  static juce::String Number(double value) { return juce::String(value, 1); }

  void SetTrackName(int index, const juce::String& name) override {
    Log("SetTrackName(" + juce::String(index) + ", " + name + ")");
    if (Has(index)) tracks[index].info.name = name;
  }
  // Solo and mute are only logged. GetTrackInfo keeps returning the old state until the test edits
  // info.
  void SetSolo(int index, bool on) override { Log("SetSolo(" + juce::String(index) + ", " + Bool(on) + ")"); }
  void SetMute(int index, bool on) override { Log("SetMute(" + juce::String(index) + ", " + Bool(on) + ")"); }
  void SetVolume(int index, double value) override {
    Log("SetVolume(" + juce::String(index) + ", " + Number(value) + ")");
    if (Has(index)) tracks[index].info.volume = value;
  }
  void SetVolumeToUndoManager(int index, double oldValue, double newValue) override {
    Log("SetVolumeToUndoManager(" + juce::String(index) + ", " + Number(oldValue) + ", " + Number(newValue) + ")");
  }
  void SetPan(int index, double value) override {
    Log("SetPan(" + juce::String(index) + ", " + juce::String(value, 2) + ")");
    if (Has(index)) tracks[index].info.pan = value;
  }
  void SetPanToUndoManager(int index, double oldValue, double newValue) override {
    Log("SetPanToUndoManager(" + juce::String(index) + ", " + juce::String(oldValue, 2) + ", " +
        juce::String(newValue, 2) + ")");
  }
  void SetSelected(int index, bool selected) override {
    Log("SetSelected(" + juce::String(index) + ", " + Bool(selected) + ")");
    // A bad index returns before the loop, so the current selection survives it. With a valid
    // index the others are cleared even when selected is false: SetSelected(1, false) leaves no
    // track selected.
    if (!Has(index)) return;
    for (Track& track : tracks) track.info.selected = false;
    tracks[index].info.selected = selected;
  }
  bool GetTrackInfo(int index, TrackInfo& info) const override {
    // On failure info is left untouched. Setting fail_track_info makes the lookup fail for
    // existing tracks too.
    if (!Has(index) || fail_track_info) return false;
    info = tracks[index].info;
    return true;
  }
  bool GetEventInfo(int, int, EventInfo&) const override { return false; }
  void DrawMeasureGrid(juce::Graphics&, const juce::Rectangle<float>&, double, double) const override {}
  void DrawMeasureGridOnContentArea(juce::Graphics&, const juce::Rectangle<float>&, double, double) const override {}
  void DrawTrackEvent(int, juce::Graphics&, const juce::Rectangle<int>&, double, double, int) const override {}
  bool IsWaveformFullyLoaded(int, int) const override { return true; }
  double GetTrackTime(int) const override { return 0.0; }
  int GetNumEvents(int) const override { return 0; }
  double GetMeasureLength(double) const override { return 1.0; }
  double GetSnappedTimeOffset(double, double) const override { return 0.0; }
  int GetNumTracks() const override { return static_cast<int>(tracks.size()); }
  // Reports success without adding to tracks, so GetNumTracks stays the same. Deleting, copying
  // and moving below are likewise only logged.
  bool AddTrack(TrackType type, int index, juce::String path) override {
    Log("AddTrack(" + juce::String(static_cast<int>(type)) + ", " + juce::String(index) + ", \"" + path + "\")");
    return true;
  }
  void CopySelectedTracks() override { Log("CopySelectedTracks()"); }
  bool DeleteTrack(int index) override {
    Log("DeleteTrack(" + juce::String(index) + ")");
    return true;
  }
  bool DeleteSelectedTracks() override {
    Log("DeleteSelectedTracks()");
    return true;
  }
  bool MoveSelectedTracks(int index) override {
    Log("MoveSelectedTracks(" + juce::String(index) + ")");
    return true;
  }
  bool AddEvent(int, juce::String, double) override { return false; }
  bool RemoveEvents(int, const std::vector<int>&) override { return false; }
  bool MoveEvents(int, const std::vector<int>&, int, double) override { return false; }
  // Sets the flag and nothing more. No work runs and the progress fields do not move, so the test
  // sets them, and freezed, to play a freeze through to its end.
  void StartFreezing(int index) override {
    Log("StartFreezing(" + juce::String(index) + ")");
    if (Has(index)) tracks[index].freezing = true;
  }
  void Stop(int index) override {
    Log("Stop(" + juce::String(index) + ")");
    if (Has(index)) tracks[index].freezing = false;
  }
  void Unlock(int index) override {
    Log("Unlock(" + juce::String(index) + ")");
    if (Has(index)) tracks[index].freezed = false;
  }
  bool IsFreezed(int index) const override { return Has(index) && tracks[index].freezed; }
  bool IsFreezing(int index) const override { return Has(index) && tracks[index].freezing; }
  std::uint64_t GetFreezeProgress(int index) const override { return Has(index) ? tracks[index].freeze_progress : 0; }
  std::uint64_t GetFreezeTotalSize(int index) const override { return Has(index) ? tracks[index].freeze_total : 0; }
  juce::ValueTree GetVoiceInformation(int index) const override {
    // A ValueTree shares its data when copied, so createCopy keeps a caller's edits from reaching
    // the stored voice. A bad index yields an invalid tree.
    return Has(index) ? tracks[index].voice.createCopy() : juce::ValueTree();
  }
  bool LoadVoice(int index, const juce::ValueTree& voice) override {
    Log("LoadVoice(" + juce::String(index) + ", " + voice.getProperty("VoiceFileName").toString() + " " +
        voice.getProperty("VoiceVersion").toString() + ")");
    // The attempt is already logged here, so a refused load still shows in calls, and the track
    // keeps its previous voice.
    if (!Has(index) || !load_voice_succeeds) return false;
    tracks[index].voice = voice.createCopy();
    return true;
  }
  AllSelectedVoicesMap::VoicesMap GetAllSelectedVoicesMap(int) const override { return {}; }
  bool LoadDwsprj(int, const juce::ValueTree&, bool, bool&) override { return false; }
  bool LoadMidi(int, const juce::MidiMessageSequence*, const juce::MidiMessageSequence&,
                const juce::MidiMessageSequence&, short, double, bool, bool, const juce::String&) override {
    return false;
  }
  bool LoadQPX(int, const dwsynthesisdata::DWSingerData&, bool) override { return false; }
  bool LoadXml(int, const std::string&, bool, bool, const juce::String&) override { return false; }

  std::vector<Track> tracks;
  std::vector<std::string> calls;
  bool fail_track_info = false;
  bool load_voice_succeeds = true;

 private:
  static juce::String Bool(bool b) { return b ? "true" : "false"; }
};

// Freeze windows the test sees and answers: the open progress window's bar value and its handler, and the
// pending unlock question.
class RecordingFreezeDialogs : public FreezeDialogs {
 public:
  // Reports its end to the owner and the handler exactly once, however it ends: 0 when the user
  // cancels, -1 when it is closed or destroyed while open.
  class Window : public ProgressWindow {
   public:
    // Keeps a reference to the caller's progress value, so Progress() shows later changes; that
    // variable and the owner must outlive the window.
    Window(RecordingFreezeDialogs& owner, double& progress, std::function<void(int)> onClose)
        : owner_(owner), progress_(progress), on_close_(std::move(onClose)) {
      owner_.open_window_ = this;
    }
    // Destroying an open window runs its close handler, so whatever the handler captured must
    // still be valid then. After an earlier finish this does nothing.
    ~Window() override { Close(); }
    void Close() override { Finish(-1); }
    bool IsOpen() const override { return open_; }
    double Progress() const { return progress_; }
    // The user presses "Cancel".
    void PressCancel() { Finish(0); }

   private:
    void Finish(int result) {
      // The flag is cleared before the handler is called, so a handler that closes the window
      // again returns here instead of reporting twice.
      if (!open_) return;
      open_ = false;
      // If a newer window has opened meanwhile, the owner's pointer refers to that one and must be
      // left alone.
      if (owner_.open_window_ == this) owner_.open_window_ = nullptr;
      owner_.results.push_back(result);
      on_close_(result);
    }
    RecordingFreezeDialogs& owner_;
    double& progress_;
    std::function<void(int)> on_close_;
    bool open_ = true;
  };

  std::unique_ptr<ProgressWindow> ShowProgress(double& progress, std::function<void(int)> onClose) override {
    ++windows_shown;
    // The caller owns the window; this class keeps only a raw pointer, which the window clears
    // when it finishes.
    return std::make_unique<Window>(*this, progress, std::move(onClose));
  }
  // Stores the question without answering it. A second question replaces one that is still
  // pending.
  void AskUnlock(juce::Component&, std::function<void(bool)> onAnswer) override { pending_answer = onAnswer; }

  Window* OpenWindow() const { return open_window_; }
  // Answers the pending question.
  void Answer(bool yes) {
    // The handler is taken out and the slot emptied before the call, so a handler that asks a new
    // question does not have it wiped. There must be a pending question, because calling an empty
    // std::function throws.
    auto answer = std::move(pending_answer);
    pending_answer = nullptr;
    answer(yes);
  }

  // Counts every window ever opened; it does not go down when one closes.
  int windows_shown = 0;
  std::vector<int> results;
  std::function<void(bool)> pending_answer;

 private:
  Window* open_window_ = nullptr;
};

// A timeline that records what the panel pushes into it; its horizontal zoom slider is a plain slider of 1 to
// 10000 pixels per second.
class RecordingTimeline : public ArrangementTimeline {
 public:
  RecordingTimeline() {
    // The range must come first, because a JUCE slider clamps its value to the current range and
    // the default one ends at 10, so 100 would be cut down.
    scale.setRange(1.0, 10000.0);
    scale.setValue(100.0, juce::dontSendNotification);
  }
  void SetLaneHeight(double height) override { lane_height = height; }
  void SetVerticalOffset(double offset) override { vertical_offset = offset; }
  // Records the rebuild flag of each call, so both the number of updates and their kind can be
  // checked in order.
  void UpdateTrackEvent(bool rebuild) override { updates.push_back(rebuild); }
  juce::Slider& GetHorizontalScaleBar() override { return scale; }
  double GetHorizontalStart() const override { return start; }
  // Negative starts become 0, so a test reads back the clamped value and not the one that was
  // passed.
  void SetHorizontalStart(double seconds) override { start = std::max(seconds, 0.0); }
  int GetGridMode() const override { return grid_mode; }
  void SetGridMode(int mode) override { grid_mode = mode; }
  void MouseWheelMoveDirectly(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override {
    // Keeps only the ctrl state and the two deltas. Neither start nor scale changes, so a
    // forwarded wheel event shows up here alone.
    wheels.push_back({event.mods.isCtrlDown(), wheel.deltaX, wheel.deltaY});
  }
  void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xFF30303A)); }

  struct Wheel {
    bool ctrl;
    float delta_x;
    float delta_y;
  };

  juce::Slider scale;
  double lane_height = 0.0;
  double vertical_offset = 0.0;
  double start = 0.0;
  int grid_mode = 1;
  std::vector<bool> updates;
  std::vector<Wheel> wheels;
};

}  // namespace dwtest
