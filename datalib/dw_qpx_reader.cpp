/*
 * Reads an XML project from a stream, a vector or raw memory into the manager's master volume and
 * track list. Every way in ends at LoadFromQPXStream, which clears the old content, parses the
 * document and passes its root to ReadGroups; that makes one track per Group and finds its content
 * in the Unit elements carrying the group's id. The answer is 0 on success, 5 for invalid input,
 * or the status of the song or talker reader. Tracks are added as they are read, so a failure part
 * way leaves the earlier ones in the list.
 */
#include <exception>
#include <vector>

#include "datalib/dw_qpx_reader_internal.h"
#include "datalib/dw_synthesis_data_manager_internal.h"
#include "datalib/dw_talker_track_reader_internal.h"
#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_memory_stream.h"
#include "engine/foundation/dw_stream_wrapper.h"
#include "engine/foundation/dw_xml_parser.h"

namespace dwsynthesisdata {

namespace detail {

using dwsinger2::FromStr;
using dwsinger2::XmlData;

// Finds the first element with this tag in document order, the start element included; a null
// start gives null.
const XmlData* FindXml(const XmlData* start, const std::string& name) {
  // An explicit stack: the walk's depth does not depend on the document's.
  std::vector<const XmlData*> pending;
  if (start != nullptr) pending.push_back(start);
  while (!pending.empty()) {
    const XmlData* element = pending.back();
    pending.pop_back();
    if (element->GetTag() == name) return element;
    const XmlData::ChildList& children = element->GetChildren();
    // Children go on the stack last to first, so the first is popped next. For children A and B, B
    // is pushed, then A, and all of A's subtree is searched before B.
    for (auto child = children.rbegin(); child != children.rend(); ++child) pending.push_back(child->get());
  }
  return nullptr;
}

// Reads hours:minutes:seconds, with a fraction allowed in the seconds: "1:02:03.5" gives 3600 +
// 120 + 3.5 = 3723.5. Text without a colon gives 0, and with a single colon only the hours count.
double TimeStringToSec(const std::string& text) {
  const std::size_t first = text.find(':');
  if (first == std::string::npos) return 0.0;
  const double hours = static_cast<double>(FromStr<long>(text.substr(0, first)));
  const std::size_t second = text.find(':', first + 1);
  if (second == std::string::npos) return hours * 3600.0;
  const double minutes = static_cast<double>(FromStr<long>(text.substr(first + 1, second - first - 1)));
  return hours * 3600.0 + minutes * 60.0 + FromStr<double>(text.substr(second + 1));
}

namespace {

// Looks at direct children only and returns the first match. units must not be null; the caller
// checks that.
const XmlData* FindUnit(const XmlData* units, const std::string& group_id) {
  for (const auto& child : units->GetChildren()) {
    if (child->GetTag() == "Unit" && child->GetAttribute("Group") == group_id) return child.get();
  }
  return nullptr;
}

}  // namespace

}  // namespace detail

using dwsinger2::FromStr;
using dwsinger2::XmlData;

unsigned long DWSynthesisDataManagerImpl::LoadFromQPX(std::istream& in) {
  dwsinger2::InputStreamWrapper stream(in);
  return LoadFromQPXStream(stream);
}

unsigned long DWSynthesisDataManagerImpl::LoadFromQPX(const std::vector<unsigned char>& bytes) {
  // An empty vector's data() may or may not be null, so emptiness is tested here and not left to
  // the pointer overload, which tests only for null.
  if (bytes.empty()) return 5;
  return LoadFromQPX(bytes.data(), bytes.size());
}

unsigned long DWSynthesisDataManagerImpl::LoadFromQPX(const unsigned char* data, std::size_t size) {
  if (data == nullptr) return 5;
  dwsinger2::ConstMemoryStream stream(data, size);
  return LoadFromQPXStream(stream);
}

unsigned long DWSynthesisDataManagerImpl::LoadFromQPXStream(dwsinger2::IInputStream& in) {
  // The old project is gone from here on, even if the document turns out to be unreadable. The
  // null and empty checks in the overloads come earlier and leave it as it was.
  Clear();
  // Nothing that goes wrong inside a document escapes as an exception: it is invalid input.
  try {
    std::string encoding;
    const std::unique_ptr<XmlData> root = dwsinger2::XmlParser().Read(in, encoding, false);
    if (!root) return 5;
    if (const XmlData* sound = detail::FindXml(root.get(), "SoundSetting")) {
      const std::string& volume = sound->GetAttribute("MasterVolume");
      if (!volume.empty()) master_volume = FromStr<double>(volume);
    }
    return ReadGroups(*root);
  } catch (const std::exception&) {
    return 5;
  }
}

unsigned long DWSynthesisDataManagerImpl::ReadGroups(const XmlData& root) {
  const XmlData* groups = detail::FindXml(&root, "Groups");
  // A document without groups is valid and simply has no tracks.
  if (groups == nullptr) return 0;
  // One budget is passed to every song unit of the document, not a new one for each track.
  detail::LaneBudget budget;
  for (const auto& child : groups->GetChildren()) {
    if (child->GetTag() != "Group") continue;
    const XmlData& group = *child;
    _TrackData track;
    track.id = group.GetAttribute("Id");
    track.name = group.GetAttribute("Name");
    // An empty volume or pan keeps the default of _TrackData.
    if (const std::string& volume = group.GetAttribute("Volume"); !volume.empty()) track.volume = FromStr<double>(volume);
    if (const std::string& pan = group.GetAttribute("Pan"); !pan.empty()) track.pan = FromStr<double>(pan);
    // Only the exact text "true" counts; "True" or "1" reads as false.
    track.solo = group.GetAttribute("IsSolo") == "true";
    track.mute = group.GetAttribute("IsMuted") == "true";
    track.cast_id = group.GetAttribute("CastId");
    track.language = group.GetAttribute("Language");
    track.snap_shot = group.GetAttribute("SnapShot");
    const std::string& category = group.GetAttribute("Category");
    if (category == "SingerSong") {
      track.type = PROJECT_TRACK_SINGER_SONG;
      const XmlData* units = detail::FindXml(&root, "Units");
      const XmlData* unit = units == nullptr ? nullptr : detail::FindUnit(units, track.id);
      // A song group needs its unit: without one, the whole load stops with 5.
      if (unit == nullptr) return 5;
      const unsigned long status = detail::ReadSongUnit(unit, budget, track.song);
      if (status != 0) return status;
    } else if (category == "OuterAudio") {
      track.type = PROJECT_TRACK_OUTER_AUDIO;
      const XmlData* units = detail::FindXml(&root, "Units");
      // A missing Units element is an error, but a group that no unit names becomes a track
      // without clips. Every unit that names it adds one clip, in document order.
      if (units == nullptr) return 5;
      for (const auto& unit : units->GetChildren()) {
        if (unit->GetTag() != "Unit" || unit->GetAttribute("Group") != track.id) continue;
        track.clips.push_back({detail::TimeStringToSec(unit->GetAttribute("StartTime")), unit->GetAttribute("FilePath")});
      }
    } else if (category == "TextVocal") {
      track.type = PROJECT_TRACK_TEXT_VOCAL;
      const unsigned long status =
          detail::ExtractTalkerTrackDataFromXml(&root, track.id, track.cast_id, track.units);
      if (status != 0) return status;
    }
    // A group of another category is kept too, with its common attributes and the default type.
    tracks.push_back(std::move(track));
  }
  return 0;
}

}  // namespace dwsynthesisdata
