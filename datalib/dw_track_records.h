#pragma once

#include <string>

namespace dwsynthesisdata {

class DWTalkerData;

// Value of every global (and curve entry) that the project does not give.
inline constexpr double UNSET_VALUE = -20000000000.0;
// A curve entry that carries no data.
inline constexpr double NO_DATA_VALUE = -10000000000.0;

// Kind of a project track, as numbered in the track list.
enum ProjectTrackType : unsigned long {
  PROJECT_TRACK_NONE = 0,
  PROJECT_TRACK_SINGER_SONG = 1,
  PROJECT_TRACK_TEXT_VOCAL = 2,
  PROJECT_TRACK_OUTER_AUDIO = 3,
};

// Track header exchanged with the applications; callers fill every field.
struct _TrackInfomation {
  std::string name;
  double volume;
  double pan;
  bool solo;
  bool mute;
};

// One external audio clip.
struct _AudioData {
  double start_time = 0.0;  // seconds
  std::string file_path;
};

// One text-vocal unit on the timeline; the record behind the pointer belongs to the manager's track.
struct _TalkerTrackData {
  double start_time = 0.0;  // seconds
  DWTalkerData* data = nullptr;
};

}  // namespace dwsynthesisdata
