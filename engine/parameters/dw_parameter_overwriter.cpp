/*
 * Replaces upstream values with user-drawn curves, one optional sequence per dimension, indexed by
 * absolute frame. Setting a sequence copies it and clamps it to the limits, so Read can write
 * stored values straight into the output. An entry equal to DW_DONT_OVERWRITE lets the upstream
 * value through, as does a frame past the end of the sequence.
 */
#include "engine/parameters/dw_parameter_overwriter.h"

#include <algorithm>

namespace dwsinger2 {

template <typename T>
bool ParameterOverwriter<T>::Open(const ILabelWithTime& label) {
  CloseMyself();
  return upstream_->Open(label);
}

template <typename T>
void ParameterOverwriter<T>::Close() {
  CloseMyself();
  upstream_->Close();
}

template <typename T>
std::size_t ParameterOverwriter<T>::Read(std::size_t frames, IParameters<T>& out) {
  // Must come before the read, which moves the upstream; frame i of out then matches sequence
  // entry position + i.
  const std::size_t position = upstream_->GetPosition();
  const std::size_t count = upstream_->Read(frames, out);
  const std::size_t dimensions = std::min(sequences_.size(), out.GetParameterVectorLength());
  for (std::size_t i = 0; i < count; ++i) {
    T* vector = out.FrameParameterVector(i);
    for (std::size_t d = 0; d < dimensions; ++d) {
      const std::vector<T>* sequence = sequences_[d].get();
      if (sequence == nullptr || sequence->size() <= position + i) continue;
      const T value = (*sequence)[position + i];
      // SYNTHESIZER_NO_DATA is not skipped here, so a curve can also make a frame undefined.
      if (value != DW_DONT_OVERWRITE) vector[d] = value;
    }
  }
  return count;
}

template <typename T>
bool ParameterOverwriter<T>::IsOverwritingParameterSequenceUpdated(std::size_t dimension,
                                                                    const std::vector<T>* sequence) const {
  static const std::vector<T> empty;
  const std::vector<T>& fresh = sequence != nullptr ? *sequence : empty;
  const std::vector<T>& stored =
      dimension < sequences_.size() && sequences_[dimension] != nullptr ? *sequences_[dimension] : empty;
  const auto overwrites = [](T value) { return value != DW_DONT_OVERWRITE; };
  const std::size_t common = std::min(fresh.size(), stored.size());
  // Past the common length an entry matters only if it overwrites something. Stored {1, 2} against
  // a new {1, 2, DW_DONT_OVERWRITE} therefore counts as unchanged, while a new {1, 2, 3} does not.
  if (std::any_of(stored.begin() + common, stored.end(), overwrites)) return true;
  if (std::any_of(fresh.begin() + common, fresh.end(), overwrites)) return true;
  for (std::size_t i = 0; i < common; ++i) {
    if (!(fresh[i] == stored[i])) return true;  // NaN always differs
  }
  return false;
}

template <typename T>
void ParameterOverwriter<T>::SetSubstitutionParameterSequence(std::size_t dimension, const std::vector<T>* sequence) {
  if (sequence == nullptr) {
    // The vector is emptied but kept, and a dimension that was never set needs no slot for this.
    if (dimension < sequences_.size() && sequences_[dimension] != nullptr) sequences_[dimension]->clear();
    return;
  }
  // Slots created on the way to this dimension stay null, which Read treats as having no curve.
  if (sequences_.size() <= dimension) sequences_.resize(dimension + 1);
  if (sequences_[dimension] == nullptr) sequences_[dimension] = std::make_unique<std::vector<T>>();
  std::vector<T>& stored = *sequences_[dimension];
  stored = *sequence;
  for (T& value : stored) {
    // Both markers must survive exactly, since clamping would turn them into ordinary values that
    // Read writes out.
    if (value != SYNTHESIZER_NO_DATA && value != DW_DONT_OVERWRITE) value = limits_.Clamp(dimension, value);
  }
}

template <typename T>
void ParameterOverwriter<T>::ClearSubstitutionParameterSequences() {
  for (const std::unique_ptr<std::vector<T>>& sequence : sequences_) {
    if (sequence != nullptr) sequence->clear();
  }
}

template class ParameterOverwriter<double>;

}  // namespace dwsinger2
