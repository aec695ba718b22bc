#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/synthesis/api/dw_notifier.h"

namespace dwsinger2 {

class DWSynthConditionImpl;

// One synthesis request. A new request renders the whole score at unity gain to nobody; the buffer,
// the excitation and the notifier stay the caller's and must outlive every synthesis that uses them.
// Making one allocates nothing, so that an audio callback may make one per block.
class DWSynthCondition {
 public:
  DWSynthCondition();
  virtual ~DWSynthCondition();
  DWSynthCondition(const DWSynthCondition&) = delete;
  DWSynthCondition& operator=(const DWSynthCondition&) = delete;

  // type: 0 16-bit integer, 1 24-bit integer, 2 32-bit float; any other type saves 16-bit integers.
  void SetSaveFilePath(const std::string& path, unsigned long type);
  void UnsetSaveFilePath();
  void SetNonBlockFlag();
  void UnsetNonBlockFlag();
  void SetWaveformBuffer(std::vector<double>& buffer);
  void UnsetWaveformBuffer();
  void SetExcitation(const std::vector<double>& excitation);
  void UnsetExcitation();
  void SetNotifier(IDWNotifier& notifier);
  void UnsetNotifier();
  // Decibels; 0 when unset.
  void SetMasterVolume(double decibels);
  void UnsetMasterVolume();
  // Seconds; a negative time throws std::invalid_argument and keeps the stored one.
  void SetBeginTime(double seconds);
  void UnsetBeginTime();
  void SetEndTime(double seconds);
  void UnsetEndTime();

 private:
  friend class DWSinger;

  // Room for the implementation object, which lives in place.
  static constexpr std::size_t IMPL_SIZE = 192;

  alignas(std::max_align_t) unsigned char storage_[IMPL_SIZE];
  DWSynthConditionImpl* impl_;
};

}  // namespace dwsinger2
