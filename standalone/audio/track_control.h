#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

#include "app/services/all_selected_voices_map.h"

namespace dwsynthesisdata {
class DWSingerData;
}

// The interface through which the user interface inspects and changes the standalone's track list. Tracks are
// addressed by their position in the list (0 = top); an index out of range changes nothing and gives false, 0 or
// an empty value. Edits the user can take back are recorded in the controller's undo history; solo, mute,
// selection and live volume and pan are not.
class ITrackControl {
 public:
  // 1 is reserved: no track of it is ever made.
  enum TrackType : std::int32_t { SINGER = 0, RESERVED = 1, AUDIO = 2 };
  // Mute and a solo elsewhere bypass the track's node; its connections stay.
  enum TrackState : std::int32_t { NORMAL = 0, SOLO = 1, MUTE = 2, SILENCED_BY_SOLO = 3 };

  // One track of the list.
  struct TrackInfo {
    juce::String name;
    TrackType type = SINGER;
    TrackState state = NORMAL;
    double volume = 0.0;  // decibels
    double pan = 0.0;     // -1 full left to 1 full right
    bool selected = false;
  };

  // One audio event of an audio track.
  struct EventInfo {
    juce::String path;    // full path of the audio file
    double offset = 0.0;  // start on the timeline, seconds
    double length = 0.0;  // length of the file's audio, seconds
  };

  virtual ~ITrackControl() = default;

  // Records "Change Track Name".
  virtual void SetTrackName(int index, const juce::String& name) = 0;
  // Soloing silences every track that is neither soloed nor muted; the last solo off lets them play again.
  virtual void SetSolo(int index, bool shouldBeOn) = 0;
  // A muted track keeps its state through solo changes; unmuting beside a solo joins the soloed tracks.
  virtual void SetMute(int index, bool shouldBeOn) = 0;
  // Live volume in decibels while a control moves; not recorded.
  virtual void SetVolume(int index, double value) = 0;
  // One recorded "Change Volume" step from `oldValue` to `newValue`.
  virtual void SetVolumeToUndoManager(int index, double oldValue, double newValue) = 0;
  virtual void SetPan(int index, double value) = 0;
  virtual void SetPanToUndoManager(int index, double oldValue, double newValue) = 0;
  // At most one track is selected: selecting one clears every other.
  virtual void SetSelected(int index, bool selected) = 0;
  // A copy of the track's record; false for an index out of range.
  virtual bool GetTrackInfo(int index, TrackInfo& info) const = 0;
  // The event of an audio track; false, with `info` untouched, for anything else.
  virtual bool GetEventInfo(int trackIndex, int eventIndex, EventInfo& info) const = 0;
  // The ruler's measure and beat lines with measure numbers, in the context's colour and font.
  virtual void DrawMeasureGrid(juce::Graphics& g, const juce::Rectangle<float>& area, double startSeconds,
                               double endSeconds) const = 0;
  // Full-height measure and beat lines behind the track lanes.
  virtual void DrawMeasureGridOnContentArea(juce::Graphics& g, const juce::Rectangle<float>& area,
                                            double startSeconds, double endSeconds) const = 0;
  // A singer track's note preview, or the waveform of an audio track's event `eventIndex`.
  virtual void DrawTrackEvent(int trackIndex, juce::Graphics& g, const juce::Rectangle<int>& area,
                              double startSeconds, double endSeconds, int eventIndex) const = 0;
  virtual bool IsWaveformFullyLoaded(int trackIndex, int eventIndex) const = 0;
  // Seconds: an audio track's latest event end, a singer track's song end.
  virtual double GetTrackTime(int index) const = 0;
  // An audio track's number of events; 0 for any other track.
  virtual int GetNumEvents(int index) const = 0;
  // Seconds of the measure in force at `seconds`; 1 when there is none.
  virtual double GetMeasureLength(double seconds) const = 0;
  // What to add to `seconds` to land on the quarter or sixteenth grid that suits the zoom; 0 when zoomed in far.
  virtual double GetSnappedTimeOffset(double seconds, double pixelsPerSecond) const = 0;
  virtual int GetNumTracks() const = 0;
  // A new track at `index` (-1 appends), an audio track with the file at `path` as its first event, wired.
  virtual bool AddTrack(TrackType type, int index, juce::String path) = 0;
  // Records "Duplicate Track": copies of the selected tracks below the last of them.
  virtual void CopySelectedTracks() = 0;
  // Removes the track, an audio track's events first, as one undoable "Remove Track"; false for an index out of
  // range.
  virtual bool DeleteTrack(int index) = 0;
  // Removes every selected track as one "Remove Track".
  virtual bool DeleteSelectedTracks() = 0;
  // Moves the selected tracks to drop position `index` (0 to the number of tracks) as one "Move Track"; false,
  // with nothing recorded, for another position or without a selection.
  virtual bool MoveSelectedTracks(int index) = 0;
  // Records "Import Audio File": an event at the end of an audio track's events.
  virtual bool AddEvent(int index, juce::String path, double offset) = 0;
  // Records "Delete Audio File", each named event once; false for an empty list or a track that is not an audio
  // track.
  virtual bool RemoveEvents(int index, const std::vector<int>& eventIndices) = 0;
  // Records "Move Audio File": the events shifted by `delta` seconds, to another audio track or within one;
  // offsets below 0 become 0. True when the events went to another track.
  virtual bool MoveEvents(int sourceIndex, const std::vector<int>& eventIndices, int destinationIndex,
                          double delta) = 0;
  // Freeze control of a singer track.
  virtual void StartFreezing(int index) = 0;
  virtual void Stop(int index) = 0;
  virtual void Unlock(int index) = 0;
  // A singer track playing from its freeze file, and one whose freeze file is being rendered.
  virtual bool IsFreezed(int index) const = 0;
  virtual bool IsFreezing(int index) const = 0;
  // Samples rendered by a running freeze, and the samples the whole song will take.
  virtual std::uint64_t GetFreezeProgress(int index) const = 0;
  virtual std::uint64_t GetFreezeTotalSize(int index) const = 0;
  // A copy of a singer track's voice record; invalid for other tracks.
  virtual juce::ValueTree GetVoiceInformation(int index) const = 0;
  virtual bool LoadVoice(int index, const juce::ValueTree& voice) = 0;
  // The voices in use by the process's singer tracks; empty for other tracks.
  virtual AllSelectedVoicesMap::VoicesMap GetAllSelectedVoicesMap(int index) const = 0;
  // The loads into a singer track, each one undoable step. `keepMarks` false replaces the project's tempo,
  // time-signature and key marks with the file's.
  virtual bool LoadDwsprj(int index, const juce::ValueTree& state, bool keepMarks, bool& voiceReplaced) = 0;
  virtual bool LoadMidi(int index, const juce::MidiMessageSequence* notes, const juce::MidiMessageSequence& tempo,
                        const juce::MidiMessageSequence& timeSignatures, short ticksPerQuarterNote,
                        double quantizeTicks, bool keepMarks, bool movableDo, const juce::String& lyric) = 0;
  virtual bool LoadQPX(int index, const dwsynthesisdata::DWSingerData& data, bool keepMarks) = 0;
  // `musicXml` is the path of the MusicXML file.
  virtual bool LoadXml(int index, const std::string& musicXml, bool keepMarks, bool movableDo,
                       const juce::String& lyric) = 0;
};
