/*
 * Forwards each setting of one synthesis request to the condition_ record of an implementation
 * object built inside the handle's own storage_. Setters that take a reference hand on the
 * object's address, and the matching unset call hands on null.
 */
#include "engine/synthesis/api/dw_synth_condition.h"

#include <new>

#include "engine/synthesis/api/dw_synth_condition_internal.h"

namespace dwsinger2 {

DWSynthCondition::DWSynthCondition() : impl_(new (storage_) DWSynthConditionImpl) {
  // Placement new checks neither size nor alignment. A record that outgrows IMPL_SIZE stops the
  // build here instead of running over impl_, which is declared right after storage_.
  static_assert(sizeof(DWSynthConditionImpl) <= IMPL_SIZE && alignof(DWSynthConditionImpl) <= alignof(std::max_align_t),
                "DWSynthCondition's storage does not hold its implementation");
}

// The object was built in place, so only its destructor is run; a delete would give the heap
// memory that never came from it.
DWSynthCondition::~DWSynthCondition() { impl_->~DWSynthConditionImpl(); }

void DWSynthCondition::SetSaveFilePath(const std::string& path, unsigned long type) {
  impl_->condition_.SetSaveFilePath(path, type);
}

void DWSynthCondition::UnsetSaveFilePath() { impl_->condition_.SetSaveFilePath("", 0); }

void DWSynthCondition::SetNonBlockFlag() { impl_->condition_.SetNonBlockFlag(true); }

void DWSynthCondition::UnsetNonBlockFlag() { impl_->condition_.SetNonBlockFlag(false); }

void DWSynthCondition::SetWaveformBuffer(std::vector<double>& buffer) { impl_->condition_.SetWaveformBuffer(&buffer); }

void DWSynthCondition::UnsetWaveformBuffer() { impl_->condition_.SetWaveformBuffer(nullptr); }

void DWSynthCondition::SetExcitation(const std::vector<double>& excitation) {
  impl_->condition_.SetExcitation(&excitation);
}

void DWSynthCondition::UnsetExcitation() { impl_->condition_.SetExcitation(nullptr); }

void DWSynthCondition::SetNotifier(IDWNotifier& notifier) { impl_->condition_.SetNotifier(&notifier); }

void DWSynthCondition::UnsetNotifier() { impl_->condition_.SetNotifier(nullptr); }

void DWSynthCondition::SetMasterVolume(double decibels) { impl_->condition_.SetMasterVolume(decibels); }

void DWSynthCondition::UnsetMasterVolume() { impl_->condition_.SetMasterVolume(0); }

void DWSynthCondition::SetBeginTime(double seconds) { impl_->condition_.SetBeginTime(seconds); }

// Not a set to 0: zero is a valid time and a negative one throws, so no number could stand for
// "unset".
void DWSynthCondition::UnsetBeginTime() { impl_->condition_.UnsetBeginTime(); }

void DWSynthCondition::SetEndTime(double seconds) { impl_->condition_.SetEndTime(seconds); }

void DWSynthCondition::UnsetEndTime() { impl_->condition_.UnsetEndTime(); }

}  // namespace dwsinger2
