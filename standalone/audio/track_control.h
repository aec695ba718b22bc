#pragma once

#include <cstdint>

#include <juce_core/juce_core.h>

// The interface through which the user interface inspects and changes the standalone's track list. Tracks are
// addressed by their position in the list (0 = top); an index out of range changes nothing.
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

  // A copy of the track's record; false for an index out of range.
  virtual bool GetTrackInfo(int index, TrackInfo& info) const = 0;
  // The event of an audio track; false, with `info` untouched, for anything else.
  virtual bool GetEventInfo(int trackIndex, int eventIndex, EventInfo& info) const = 0;
  // An audio track's number of events; 0 for any other track.
  virtual int GetNumEvents(int index) const = 0;
  virtual int GetNumTracks() const = 0;
  // Removes the track, an audio track's events first, as one undoable "Remove Track"; false for an index out of
  // range.
  virtual bool DeleteTrack(int index) = 0;
  // A singer track playing from its freeze file, and one whose freeze file is being rendered.
  virtual bool IsFreezed(int index) const = 0;
  virtual bool IsFreezing(int index) const = 0;
};
