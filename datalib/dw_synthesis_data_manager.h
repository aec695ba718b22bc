#pragma once

#include <cstddef>
#include <istream>
#include <memory>
#include <ostream>
#include <vector>

#include "datalib/dw_singer_data.h"
#include "datalib/dw_talker_data.h"
#include "datalib/dw_track_records.h"

namespace dwsynthesisdata {

class DWSynthesisDataManagerImpl;

// The tracks of one project and its master volume. Getters answer 4 for an index past the end,
// 5 for a track of another kind; setters past the end grow the list so that the new track lands
// exactly at the index. The manager owns every track's song and text-vocal records.
class DWSynthesisDataManager {
 public:
  DWSynthesisDataManager();
  virtual ~DWSynthesisDataManager();
  DWSynthesisDataManager(const DWSynthesisDataManager&) = delete;
  DWSynthesisDataManager& operator=(const DWSynthesisDataManager&) = delete;

  // Replace the tracks with those of a QPX project or template: 0, or 5 for a document that cannot
  // be read (after a failure the tracks of the groups before the failing one remain). An empty
  // vector or a null pointer gives 5 and leaves the tracks untouched.
  unsigned long LoadFromQPX(std::istream& in);
  unsigned long LoadFromQPX(const std::vector<unsigned char>& bytes);
  unsigned long LoadFromQPX(const unsigned char* data, std::size_t size);

  // Write the song and audio tracks as a QPX project (text-vocal tracks and tracks of no kind are left
  // out), or one track as a template (4 past the end; a track of no kind writes nothing). 2 when the
  // stream does not take the whole text; the vector forms change the vector only on success and
  // answer 1 for an empty text.
  unsigned long SaveToQPX(std::ostream& out);
  unsigned long SaveToQPX(std::vector<unsigned char>& bytes);
  unsigned long SaveToQPXT(std::ostream& out, std::size_t index);
  unsigned long SaveToQPXT(std::vector<unsigned char>& bytes, std::size_t index);

  // Not supported: 1.
  unsigned long LoadFromDWProject(std::istream& in);
  unsigned long SaveToDWProject(std::ostream& out);

  double GetMasterVolume() const;
  void SetMasterVolume(double volume);

  std::size_t Size() const;
  // The track's ProjectTrackType; 0 past the end.
  unsigned long GetTrackType(std::size_t index) const;
  unsigned long GetTrackInfomation(std::size_t index, _TrackInfomation& info) const;
  // Overwrites the header only; past the end a new track of no kind carries it. Always 0.
  unsigned long SetTrackInfomation(std::size_t index, const _TrackInfomation& info);

  // 6 for a song track without song data.
  unsigned long GetParameter(std::size_t index, DWSingerData& data) const;
  // The records point to the manager's DWTalkerData, valid until the track changes.
  unsigned long GetParameter(std::size_t index, std::vector<_TalkerTrackData>& units) const;
  unsigned long GetParameter(std::size_t index, std::vector<_AudioData>& clips) const;
  // Replace the track's content with a copy of the argument and set its kind; always 0.
  unsigned long SetParameter(std::size_t index, const DWSingerData& data);
  unsigned long SetParameter(std::size_t index, const std::vector<_AudioData>& clips);
  // Not supported: 1.
  unsigned long SetParameter(std::size_t index, const std::vector<_TalkerTrackData>& units);

  // Drops the track's content and kind; then removes trailing tracks of no kind.
  void ClearTrack(std::size_t index);

 private:
  std::unique_ptr<DWSynthesisDataManagerImpl> impl_;
};

}  // namespace dwsynthesisdata
