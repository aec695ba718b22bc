/*
 * Keeps a project's track list and puts the public manager in front of it as a thin forwarding
 * layer. Content getters check the index, then the track's kind, before they touch the caller's
 * output. Setters reach their track through one helper that grows the list; the content setters
 * then drop the old records, store their copy and set the kind. That kind decides which getter
 * answers and which tracks are trimmed from the end.
 */
#include "datalib/dw_synthesis_data_manager.h"

#include <cstdio>
#include <random>

#include "datalib/dw_synthesis_data_manager_internal.h"

namespace dwsynthesisdata {

namespace detail {

std::string MakeTrackId() {
  // A generator of our own per call keeps ids independent of other threads and of any rand() user.
  std::random_device device;
  std::seed_seq seed{device(), device(), device(), device()};
  std::mt19937 generator(seed);
  // The distribution runs over int because the standard does not allow character types here; 0 to
  // 255 keeps each value within two hex digits.
  std::uniform_int_distribution<int> byte(0, 255);
  std::string id;
  for (int i = 0; i < 16; ++i) {
    // Four bytes give the first 8 digits, three pairs give 4 each, and the last six bytes give 12.
    if (i == 4 || i == 6 || i == 8 || i == 10) id += '-';
    char digits[3];
    std::snprintf(digits, sizeof(digits), "%02x", byte(generator));
    id += digits;
  }
  return id;
}

}  // namespace detail

// With 2 tracks, index 5 makes 6: tracks 2 to 4 are fillers of no kind, each with its own id.
// Growing may move the tracks, so a reference obtained earlier may not survive this call.
DWSynthesisDataManagerImpl::_TrackData& DWSynthesisDataManagerImpl::TrackForWriting(std::size_t index) {
  // resize throws std::length_error for an index no list can reach, rather than wrapping index + 1 to 0.
  if (index >= tracks.size()) tracks.resize(index < tracks.max_size() ? index + 1 : index);
  return tracks[index];
}

unsigned long DWSynthesisDataManagerImpl::GetTrackInfomation(std::size_t index, _TrackInfomation& info) const {
  if (index >= tracks.size()) return 4;
  const _TrackData& track = tracks[index];
  info.name = track.name;
  info.volume = track.volume;
  info.pan = track.pan;
  info.solo = track.solo;
  info.mute = track.mute;
  return 0;
}

// Kind, id and content are left alone, so a song track keeps its song when renamed.
unsigned long DWSynthesisDataManagerImpl::SetTrackInfomation(std::size_t index, const _TrackInfomation& info) {
  _TrackData& track = TrackForWriting(index);
  track.name = info.name;
  track.volume = info.volume;
  track.pan = info.pan;
  track.solo = info.solo;
  track.mute = info.mute;
  return 0;
}

unsigned long DWSynthesisDataManagerImpl::GetParameter(std::size_t index, DWSingerData& data) const {
  if (index >= tracks.size()) return 4;
  const _TrackData& track = tracks[index];
  // The kind is tested before the pointer, so 6 is reported only for a song track. None of the
  // three refusals touches `data`.
  if (track.type != PROJECT_TRACK_SINGER_SONG) return 5;
  if (!track.song) return 6;
  return track.song->CopyTo(data);
}

unsigned long DWSynthesisDataManagerImpl::GetParameter(std::size_t index,
                                                       std::vector<_TalkerTrackData>& units) const {
  if (index >= tracks.size()) return 4;
  const _TrackData& track = tracks[index];
  if (track.type != PROJECT_TRACK_TEXT_VOCAL) return 5;
  // Cleared only once the track is accepted, so a refused call leaves the caller's list as it was.
  units.clear();
  // The pointers are borrowed: the track's unique_ptr remains the owner, so the caller must not
  // delete them.
  for (const TalkerUnit& unit : track.units) units.push_back({unit.start_time, unit.data.get()});
  return 0;
}

unsigned long DWSynthesisDataManagerImpl::GetParameter(std::size_t index, std::vector<_AudioData>& clips) const {
  if (index >= tracks.size()) return 4;
  const _TrackData& track = tracks[index];
  if (track.type != PROJECT_TRACK_OUTER_AUDIO) return 5;
  clips = track.clips;
  return 0;
}

unsigned long DWSynthesisDataManagerImpl::SetParameter(std::size_t index, const DWSingerData& data) {
  // Copy first: `data` may be a record this track owns.
  auto copy = std::make_unique<DWSingerData>();
  data.CopyTo(*copy);
  _TrackData& track = TrackForWriting(index);
  // This destroys the old song, so a `data` that refers to it could no longer be read after this
  // point.
  track.DropContent();
  track.song = std::move(copy);
  track.type = PROJECT_TRACK_SINGER_SONG;
  return 0;
}

unsigned long DWSynthesisDataManagerImpl::SetParameter(std::size_t index, const std::vector<_AudioData>& clips) {
  // Taken before the list can grow or the track changes, so `clips` is still intact when it is
  // read.
  std::vector<_AudioData> copy = clips;
  _TrackData& track = TrackForWriting(index);
  track.DropContent();
  track.clips = std::move(copy);
  track.type = PROJECT_TRACK_OUTER_AUDIO;
  return 0;
}

// Only the tail shrinks, so the remaining tracks keep their indexes. With kinds song, none, audio,
// clearing index 2 removes tracks 2 and 1; clearing index 0 instead leaves all three, and track 0
// keeps its name and volume. An index past the end returns before any trimming.
void DWSynthesisDataManagerImpl::ClearTrack(std::size_t index) {
  if (index >= tracks.size()) return;
  tracks[index].DropContent();
  tracks[index].type = PROJECT_TRACK_NONE;
  while (!tracks.empty() && tracks.back().type == PROJECT_TRACK_NONE) tracks.pop_back();
}

void DWSynthesisDataManagerImpl::Clear() {
  while (!tracks.empty()) tracks.pop_back();
}

// The implementation object is created here and not replaced later, so the forwarding methods use
// it unchecked.
DWSynthesisDataManager::DWSynthesisDataManager() : impl_(std::make_unique<DWSynthesisDataManagerImpl>()) {}

// Defined here because the header only declares the implementation class, and unique_ptr needs the
// complete type to delete it.
DWSynthesisDataManager::~DWSynthesisDataManager() = default;

unsigned long DWSynthesisDataManager::LoadFromQPX(std::istream& in) { return impl_->LoadFromQPX(in); }

unsigned long DWSynthesisDataManager::LoadFromQPX(const std::vector<unsigned char>& bytes) {
  return impl_->LoadFromQPX(bytes);
}

unsigned long DWSynthesisDataManager::LoadFromQPX(const unsigned char* data, std::size_t size) {
  return impl_->LoadFromQPX(data, size);
}

unsigned long DWSynthesisDataManager::SaveToQPX(std::ostream& out) { return impl_->SaveToQPX(out); }

unsigned long DWSynthesisDataManager::SaveToQPX(std::vector<unsigned char>& bytes) { return impl_->SaveToQPX(bytes); }

unsigned long DWSynthesisDataManager::SaveToQPXT(std::ostream& out, std::size_t index) {
  return impl_->SaveToQPXT(out, index);
}

unsigned long DWSynthesisDataManager::SaveToQPXT(std::vector<unsigned char>& bytes, std::size_t index) {
  return impl_->SaveToQPXT(bytes, index);
}

unsigned long DWSynthesisDataManager::LoadFromDWProject(std::istream& /*in*/) { return 1; }

unsigned long DWSynthesisDataManager::SaveToDWProject(std::ostream& /*out*/) { return 1; }

double DWSynthesisDataManager::GetMasterVolume() const { return impl_->master_volume; }

void DWSynthesisDataManager::SetMasterVolume(double volume) { impl_->master_volume = volume; }

std::size_t DWSynthesisDataManager::Size() const { return impl_->tracks.size(); }

unsigned long DWSynthesisDataManager::GetTrackType(std::size_t index) const {
  // An index past the end and a track of no kind give the same answer; compare with Size() to tell
  // them apart.
  return index < impl_->tracks.size() ? impl_->tracks[index].type : PROJECT_TRACK_NONE;
}

unsigned long DWSynthesisDataManager::GetTrackInfomation(std::size_t index, _TrackInfomation& info) const {
  return impl_->GetTrackInfomation(index, info);
}

unsigned long DWSynthesisDataManager::SetTrackInfomation(std::size_t index, const _TrackInfomation& info) {
  return impl_->SetTrackInfomation(index, info);
}

unsigned long DWSynthesisDataManager::GetParameter(std::size_t index, DWSingerData& data) const {
  return impl_->GetParameter(index, data);
}

unsigned long DWSynthesisDataManager::GetParameter(std::size_t index, std::vector<_TalkerTrackData>& units) const {
  return impl_->GetParameter(index, units);
}

unsigned long DWSynthesisDataManager::GetParameter(std::size_t index, std::vector<_AudioData>& clips) const {
  return impl_->GetParameter(index, clips);
}

unsigned long DWSynthesisDataManager::SetParameter(std::size_t index, const DWSingerData& data) {
  return impl_->SetParameter(index, data);
}

unsigned long DWSynthesisDataManager::SetParameter(std::size_t index, const std::vector<_AudioData>& clips) {
  return impl_->SetParameter(index, clips);
}

// Refuses before anything is touched: the list does not grow and an existing track keeps its
// content.
unsigned long DWSynthesisDataManager::SetParameter(std::size_t /*index*/,
                                                   const std::vector<_TalkerTrackData>& /*units*/) {
  return 1;
}

void DWSynthesisDataManager::ClearTrack(std::size_t index) { impl_->ClearTrack(index); }

}  // namespace dwsynthesisdata
