/*
 * Keeps a track list in memory and answers ITrackControl from it, so a test can set fields
 * directly, run code against the interface and read back both the new state and the calls.
 * Interface methods check an index with Valid before they use At, which doesn't check it. Setters
 * still log an index that is out of range, but change nothing. The whole-file loads only log their
 * arguments and return a preset answer, leaving the tracks as they were.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "standalone/audio/track_control.h"
#include "tests/support/dw_recording_play_control.h"

namespace dwtest {

// A track list kept in plain fields, logging every change and load as text ("AddEvent(1, /a.wav, 11.5)").
// Selection, names, volume, pan, solo and mute, events and freezing change the fields as the controller would;
// loads answer `load_result`. Drawing paints simple stand-ins in the context's colour and logs its spans.
class RecordingTrackControl : public ITrackControl {
 public:
  // A note of a singer track's preview: start and length in seconds, pitch 0 (bottom) to 100 (top).
  struct Note {
    double start;
    double length;
    int pitch;
  };
  struct Track {
    TrackInfo info;
    // GetNumEvents and GetEventInfo expose these for AUDIO tracks only, so entries on a singer
    // track stay hidden from callers.
    std::vector<EventInfo> events;
    std::vector<Note> notes;
    // Not derived from the events: GetTrackTime returns just what the test puts here.
    double time = 0.0;
    bool waveform_loaded = true;
    // Independent of `freezing`. Unlock clears this flag, but no method here sets it, so a test
    // that needs a frozen track sets it directly.
    bool freezed = false;
    bool freezing = false;
    // StartFreezing doesn't move these two counters; the test sets them to simulate progress.
    std::uint64_t freeze_progress = 0;
    std::uint64_t freeze_total = 0;
    juce::ValueTree voice;
  };
  // One DrawTrackEvent call.
  struct Draw {
    int track;
    juce::Rectangle<int> area;
    double start;
    double end;
    int event;
  };

  int AddSingerTrack(const juce::String& name = "Singer", bool selected = false) { return Add(name, SINGER, selected); }
  int AddAudioTrack(const juce::String& name = "Audio", bool selected = false) { return Add(name, AUDIO, selected); }
  // `track` must be an existing index, such as one returned by AddAudioTrack, because nothing
  // checks it here.
  void AddEventTo(int track, const juce::String& path, double offset, double length) {
    tracks[static_cast<size_t>(track)].events.push_back({path, offset, length});
  }

  void SetTrackName(int index, const juce::String& name) override {
    if (Valid(index)) At(index).info.name = name;
    Log("SetTrackName(" + I(index) + ", " + name.toStdString() + ")");
  }
  void SetSolo(int index, bool on) override {
    // Solo and mute share one state field, so the last call wins: solo on a muted track replaces
    // MUTE, and switching either one off gives NORMAL whichever was set.
    if (Valid(index)) At(index).info.state = on ? SOLO : NORMAL;
    Log("SetSolo(" + I(index) + ", " + B(on) + ")");
  }
  void SetMute(int index, bool on) override {
    if (Valid(index)) At(index).info.state = on ? MUTE : NORMAL;
    Log("SetMute(" + I(index) + ", " + B(on) + ")");
  }
  void SetVolume(int index, double value) override {
    if (Valid(index)) At(index).info.volume = value;
    Log("SetVolume(" + I(index) + ", " + N(value) + ")");
  }
  void SetVolumeToUndoManager(int index, double oldValue, double newValue) override {
    // Only the new value is stored; the old one appears in the log alone, as no undo history is
    // kept here.
    if (Valid(index)) At(index).info.volume = newValue;
    Log("SetVolumeToUndoManager(" + I(index) + ", " + N(oldValue) + ", " + N(newValue) + ")");
  }
  void SetPan(int index, double value) override {
    if (Valid(index)) At(index).info.pan = value;
    Log("SetPan(" + I(index) + ", " + N(value) + ")");
  }
  void SetPanToUndoManager(int index, double oldValue, double newValue) override {
    if (Valid(index)) At(index).info.pan = newValue;
    Log("SetPanToUndoManager(" + I(index) + ", " + N(oldValue) + ", " + N(newValue) + ")");
  }
  void SetSelected(int index, bool selected) override {
    if (Valid(index)) {
      // Selecting is exclusive and clears the other tracks first, while deselecting touches this
      // track only. Add doesn't clear anything, so set-up can still create several selected
      // tracks.
      if (selected)
        for (Track& t : tracks) t.info.selected = false;
      At(index).info.selected = selected;
    }
    Log("SetSelected(" + I(index) + ", " + B(selected) + ")");
  }
  bool GetTrackInfo(int index, TrackInfo& info) const override {
    // On failure `info` keeps whatever the caller had in it.
    if (!Valid(index)) return false;
    info = At(index).info;
    return true;
  }
  bool GetEventInfo(int trackIndex, int eventIndex, EventInfo& info) const override {
    // The bound comes from GetNumEvents, which is 0 for a singer track, so any event index fails
    // there.
    if (!Valid(trackIndex) || eventIndex < 0 || eventIndex >= GetNumEvents(trackIndex)) return false;
    info = At(trackIndex).events[static_cast<size_t>(eventIndex)];
    return true;
  }
  // A line every `measure_seconds`, with its 1-based number on the ruler.
  void DrawMeasureGrid(juce::Graphics& g, const juce::Rectangle<float>& area, double startSeconds,
                       double endSeconds) const override {
    Log("DrawMeasureGrid(" + N(startSeconds) + ", " + N(endSeconds) + ")");
    DrawMeasures(g, area, startSeconds, endSeconds, true);
  }
  void DrawMeasureGridOnContentArea(juce::Graphics& g, const juce::Rectangle<float>& area, double startSeconds,
                                    double endSeconds) const override {
    Log("DrawMeasureGridOnContentArea(" + N(startSeconds) + ", " + N(endSeconds) + ")");
    DrawMeasures(g, area, startSeconds, endSeconds, false);
  }
  // Singer tracks: one 1-pixel bar per note, placed as the controller places them. Audio events: a band in the
  // middle of the area.
  void DrawTrackEvent(int trackIndex, juce::Graphics& g, const juce::Rectangle<int>& area, double startSeconds,
                      double endSeconds, int eventIndex) const override {
    // Recorded before the checks, so calls with a bad track or an empty span also show up. They go
    // to `draws`, not to `calls`.
    draws.push_back({trackIndex, area, startSeconds, endSeconds, eventIndex});
    // An empty or reversed span must stop here, or the scale below would divide by zero or turn
    // negative.
    if (!Valid(trackIndex) || endSeconds <= startSeconds) return;
    // Pixels per second: an area 400 wide showing 2 s to 6 s gives 100, so a note at 3 s lasting
    // 0.5 s starts at x 100 and is 50 wide.
    const double scale = area.getWidth() / (endSeconds - startSeconds);
    if (At(trackIndex).info.type != AUDIO) {
      // A note that only touches the edge of the span is skipped, while one that overlaps in part
      // is drawn at full length, so its x can be negative.
      for (const Note& n : At(trackIndex).notes)
        if (n.start < endSeconds && n.start + n.length > startSeconds)
          g.fillRect(static_cast<float>((n.start - startSeconds) * scale),
                     (103.0f - n.pitch) * area.getHeight() / 100.0f, static_cast<float>(n.length * scale), 1.0f);
      return;
    }
    // The band spans the full width of the area whatever the event's offset and length; the
    // caller's area decides where it appears.
    if (eventIndex >= 0 && eventIndex < GetNumEvents(trackIndex))
      g.fillRect(area.withSizeKeepingCentre(area.getWidth(), area.getHeight() / 2));
  }
  bool IsWaveformFullyLoaded(int trackIndex, int) const override {
    // An unknown track counts as loaded, and the event index plays no part.
    return !Valid(trackIndex) || At(trackIndex).waveform_loaded;
  }
  double GetTrackTime(int index) const override { return Valid(index) ? At(index).time : 0.0; }
  int GetNumEvents(int index) const override {
    return Valid(index) && At(index).info.type == AUDIO ? static_cast<int>(At(index).events.size()) : 0;
  }
  // The position is ignored, so every measure has the same length.
  double GetMeasureLength(double) const override { return measure_seconds; }
  // `snapped_offset` when set, else 0; every call is logged.
  double GetSnappedTimeOffset(double seconds, double pixelsPerSecond) const override {
    Log("GetSnappedTimeOffset(" + N(seconds) + ", " + N(pixelsPerSecond) + ")");
    // Calling an empty std::function would throw, hence the test first.
    return snapped_offset ? snapped_offset(seconds, pixelsPerSecond) : 0.0;
  }
  int GetNumTracks() const override { return static_cast<int>(tracks.size()); }
  bool AddTrack(TrackType type, int index, juce::String path) override {
    // The type is logged as its numeric enum value, not as a name.
    Log("AddTrack(" + I(type) + ", " + I(index) + ", " + path.toStdString() + ")");
    Track track;
    track.info.name = type == AUDIO ? "Audio" : "Singer";
    track.info.type = type;
    // The file isn't opened; the event gets a fixed length of 1 second at offset 0.
    if (path.isNotEmpty()) track.events.push_back({path, 0.0, 1.0});
    // An index outside the list appends: with 3 tracks, -1 and 7 both insert at 3.
    const int at = index < 0 || index > GetNumTracks() ? GetNumTracks() : index;
    tracks.insert(tracks.begin() + at, track);
    return true;
  }
  void CopySelectedTracks() override { Log("CopySelectedTracks()"); }
  bool DeleteTrack(int index) override {
    Log("DeleteTrack(" + I(index) + ")");
    if (!Valid(index)) return false;
    // Later tracks move down by one, so indices a test noted earlier may no longer fit.
    tracks.erase(tracks.begin() + index);
    return true;
  }
  bool DeleteSelectedTracks() override {
    Log("DeleteSelectedTracks()");
    // remove_if moves the kept tracks to the front in their old order and returns where the
    // leftovers begin.
    const auto removed = std::remove_if(tracks.begin(), tracks.end(), [](const Track& t) { return t.info.selected; });
    // Must be worked out before the erase, which invalidates `removed`.
    const bool any = removed != tracks.end();
    tracks.erase(removed, tracks.end());
    return any;
  }
  bool MoveSelectedTracks(int index) override {
    // The order of `tracks` stays the same; tests check the logged target index.
    Log("MoveSelectedTracks(" + I(index) + ")");
    return true;
  }
  bool AddEvent(int index, juce::String path, double offset) override {
    Log("AddEvent(" + I(index) + ", " + path.toStdString() + ", " + N(offset) + ")");
    if (!Valid(index) || At(index).info.type != AUDIO) return false;
    At(index).events.push_back({path, offset, 1.0});
    return true;
  }
  bool RemoveEvents(int index, const std::vector<int>& eventIndices) override {
    Log("RemoveEvents(" + I(index) + ", " + List(eventIndices) + ")");
    // The answer depends on the arguments only, and the events stay in the track.
    return Valid(index) && !eventIndices.empty();
  }
  bool MoveEvents(int sourceIndex, const std::vector<int>& eventIndices, int destinationIndex, double delta) override {
    Log("MoveEvents(" + I(sourceIndex) + ", " + List(eventIndices) + ", " + I(destinationIndex) + ", " + N(delta) +
        ")");
    // True only for a move between different tracks. No event is moved and neither index is
    // checked.
    return sourceIndex != destinationIndex;
  }
  void StartFreezing(int index) override {
    if (Valid(index)) At(index).freezing = true;
    Log("StartFreezing(" + I(index) + ")");
  }
  void Stop(int index) override {
    if (Valid(index)) At(index).freezing = false;
    Log("Stop(" + I(index) + ")");
  }
  void Unlock(int index) override {
    if (Valid(index)) At(index).freezed = false;
    Log("Unlock(" + I(index) + ")");
  }
  bool IsFreezed(int index) const override { return Valid(index) && At(index).freezed; }
  bool IsFreezing(int index) const override { return Valid(index) && At(index).freezing; }
  std::uint64_t GetFreezeProgress(int index) const override { return Valid(index) ? At(index).freeze_progress : 0; }
  std::uint64_t GetFreezeTotalSize(int index) const override { return Valid(index) ? At(index).freeze_total : 0; }
  juce::ValueTree GetVoiceInformation(int index) const override {
    // A ValueTree is a handle to shared data, so without the copy a caller's edits would change
    // the stored voice.
    return Valid(index) ? At(index).voice.createCopy() : juce::ValueTree();
  }
  bool LoadVoice(int index, const juce::ValueTree& voice) override {
    Log("LoadVoice(" + I(index) + ")");
    // A refused load leaves the previous voice in place.
    if (!Valid(index) || !load_result) return false;
    At(index).voice = voice.createCopy();
    return true;
  }
  // Every index gets the same map.
  AllSelectedVoicesMap::VoicesMap GetAllSelectedVoicesMap(int) const override { return voices; }
  bool LoadDwsprj(int index, const juce::ValueTree& state, bool keepMarks, bool& voiceReplaced) override {
    Log("LoadDwsprj(" + I(index) + ", " + (state.isValid() ? state.getType().toString().toStdString() : "invalid") +
        ", " + B(keepMarks) + ")");
    // Set even when the load is made to fail.
    voiceReplaced = voice_replaced;
    return load_result;
  }
  bool LoadMidi(int index, const juce::MidiMessageSequence* notes, const juce::MidiMessageSequence& tempo,
                const juce::MidiMessageSequence& timeSignatures, short ticksPerQuarterNote, double quantizeTicks,
                bool keepMarks, bool movableDo, const juce::String& lyric) override {
    // A null `notes` is logged as "none events", which tells it apart from an empty sequence, "0
    // events".
    Log("LoadMidi(" + I(index) + ", " + (notes == nullptr ? "none" : I(notes->getNumEvents())) + " events, " +
        I(tempo.getNumEvents()) + " tempos, " + I(timeSignatures.getNumEvents()) + " signatures, " +
        I(ticksPerQuarterNote) + ", " + N(quantizeTicks) + ", " + B(keepMarks) + ", " + B(movableDo) + ", " +
        lyric.toStdString() + ")");
    return load_result;
  }
  bool LoadQPX(int index, const dwsynthesisdata::DWSingerData&, bool keepMarks) override {
    // The singer data is not part of the entry.
    Log("LoadQPX(" + I(index) + ", " + B(keepMarks) + ")");
    return load_result;
  }
  bool LoadXml(int index, const std::string& musicXml, bool keepMarks, bool movableDo,
               const juce::String& lyric) override {
    Log("LoadXml(" + I(index) + ", " + musicXml + ", " + B(keepMarks) + ", " + B(movableDo) + ", " +
        lyric.toStdString() + ")");
    return load_result;
  }

  // Calls of one kind: the log entries that begin with `name` and "(".
  std::vector<std::string> CallsOf(const std::string& name) const {
    std::vector<std::string> found;
    // The added "(" keeps longer names out: "SetVolume" doesn't match "SetVolumeToUndoManager(0,
    // 1, 2)".
    for (const std::string& call : calls)
      if (call.rfind(name + "(", 0) == 0) found.push_back(call);
    return found;
  }

  std::vector<Track> tracks;
  // Mutable because const methods such as DrawMeasureGrid log too.
  mutable std::vector<std::string> calls;
  mutable std::vector<Draw> draws;
  std::function<double(double, double)> snapped_offset;
  // Zero or less draws no measure lines.
  double measure_seconds = 2.0;
  // Shared by LoadVoice and the four file loads; AddTrack and AddEvent don't look at it.
  bool load_result = true;
  bool voice_replaced = false;
  AllSelectedVoicesMap::VoicesMap voices;

 private:
  // Writes no log entry, so set-up tracks don't mix with the calls under test.
  int Add(const juce::String& name, TrackType type, bool selected) {
    Track track;
    track.info.name = name;
    track.info.type = type;
    track.info.selected = selected;
    tracks.push_back(track);
    return GetNumTracks() - 1;
  }
  bool Valid(int index) const { return index >= 0 && index < GetNumTracks(); }
  // The reference is good only until `tracks` grows or shrinks.
  Track& At(int index) { return tracks[static_cast<size_t>(index)]; }
  const Track& At(int index) const { return tracks[static_cast<size_t>(index)]; }
  void Log(const std::string& call) const { calls.push_back(call); }
  void DrawMeasures(juce::Graphics& g, const juce::Rectangle<float>& area, double start, double end,
                    bool numbers) const {
    // A measure length of zero would also make the loop below step by nothing and never end.
    if (end <= start || measure_seconds <= 0.0) return;
    const double scale = area.getWidth() / (end - start);
    // Starts at the first measure line at or after `start`: with 2 s measures and a start of 3 s
    // that is 4 s, numbered 3. A line exactly on `end` is left out.
    for (double t = std::ceil(start / measure_seconds) * measure_seconds; t < end; t += measure_seconds) {
      const float x = area.getX() + static_cast<float>((t - start) * scale);
      g.fillRect(x, area.getY(), 1.0f, area.getHeight());
      // Rounded because repeated adding can leave `t` slightly off a whole measure.
      if (numbers)
        g.drawText(juce::String(juce::roundToInt(t / measure_seconds) + 1),
                   juce::Rectangle<float>(x + 2.0f, area.getY(), 30.0f, area.getHeight()),
                   juce::Justification::centredLeft);
    }
  }
  static std::string I(int value) { return std::to_string(value); }
  static std::string B(bool value) { return value ? "true" : "false"; }
  // Uses the play control recorder's format, so numbers read alike in both logs.
  static std::string N(double value) { return RecordingPlayControl::Num(value); }
  // Spaces separate the values, as ", " already separates arguments: {0, 2} gives "[0 2]" and an
  // empty list "[]".
  static std::string List(const std::vector<int>& values) {
    std::string text = "[";
    for (size_t i = 0; i < values.size(); ++i) text += (i == 0 ? "" : " ") + std::to_string(values[i]);
    return text + "]";
  }
};

}  // namespace dwtest
