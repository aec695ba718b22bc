#pragma once

#include <cstddef>
#include <istream>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "datalib/dw_singer_data.h"
#include "datalib/dw_talker_data.h"
#include "datalib/dw_track_records.h"
#include "engine/foundation/dw_stream.h"
#include "engine/foundation/dw_xml_data.h"

namespace dwsynthesisdata {

namespace detail {
// A fresh random track id: 16 random bytes as lower-case hex in the 8-4-4-4-12 shape.
std::string MakeTrackId();
}  // namespace detail

class DWSynthesisDataManagerImpl {
 public:
  // One text-vocal unit as the track owns it.
  struct TalkerUnit {
    double start_time = 0.0;
    std::unique_ptr<DWTalkerData> data;
  };

  // The manager's record of one track; move-only, it owns its song and text-vocal records.
  struct _TrackData {
    unsigned long type = PROJECT_TRACK_NONE;
    std::string id = detail::MakeTrackId();
    std::string name;
    double volume = 0.0;
    double pan = 0.0;
    bool solo = false;
    bool mute = false;
    std::string cast_id;
    std::string language = "Japanese";
    std::string snap_shot;
    std::unique_ptr<DWSingerData> song;
    std::vector<TalkerUnit> units;
    std::vector<_AudioData> clips;

    // Frees the song and text-vocal records.
    void DropContent() {
      song.reset();
      units.clear();
    }
  };

  // Replace the tracks with those of a project or template; 5 for a document that cannot be read.
  // A failure leaves the tracks of the groups before the failing one.
  unsigned long LoadFromQPX(std::istream& in);
  unsigned long LoadFromQPX(const std::vector<unsigned char>& bytes);
  unsigned long LoadFromQPX(const unsigned char* data, std::size_t size);
  unsigned long LoadFromQPXStream(dwsinger2::IInputStream& in);

  // Write the song and audio tracks as a project, or one track as a template; 2 when the stream
  // does not take the whole text. The vector forms change the vector only on success.
  unsigned long SaveToQPX(std::ostream& out) const;
  unsigned long SaveToQPX(std::vector<unsigned char>& bytes) const;
  unsigned long SaveToQPXT(std::ostream& out, std::size_t index) const;
  unsigned long SaveToQPXT(std::vector<unsigned char>& bytes, std::size_t index) const;

  unsigned long GetTrackInfomation(std::size_t index, _TrackInfomation& info) const;
  unsigned long SetTrackInfomation(std::size_t index, const _TrackInfomation& info);
  unsigned long GetParameter(std::size_t index, DWSingerData& data) const;
  unsigned long GetParameter(std::size_t index, std::vector<_TalkerTrackData>& units) const;
  unsigned long GetParameter(std::size_t index, std::vector<_AudioData>& clips) const;
  unsigned long SetParameter(std::size_t index, const DWSingerData& data);
  unsigned long SetParameter(std::size_t index, const std::vector<_AudioData>& clips);
  void ClearTrack(std::size_t index);
  // Drops every track; the master volume stays.
  void Clear();

  double master_volume = 0.0;
  std::vector<_TrackData> tracks;

 private:
  unsigned long ReadGroups(const dwsinger2::XmlData& root);

  // The track at `index`, growing the list with default tracks when it lies past the end.
  _TrackData& TrackForWriting(std::size_t index);
};

}  // namespace dwsynthesisdata
