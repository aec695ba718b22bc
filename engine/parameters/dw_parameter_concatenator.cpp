/*
 * Presents several streams as one by giving each a block of neighbouring dimensions in the output
 * vector. Read lets the generators fill their blocks in turn, and Seek and Read both end by
 * bringing those that have a width to a common frame. GetPosition relies on this, since it asks
 * only one of them.
 */
#include "engine/parameters/dw_parameter_concatenator.h"

#include <algorithm>
#include <stdexcept>

#include "engine/parameters/dw_parameter_accessor.h"

namespace dwsinger2 {

template <typename T>
void ParameterConcatenator<T>::PushBackGenerator(IRandomAccessParameter<T>* generator, std::size_t width) {
  if (generator == nullptr) throw std::invalid_argument("ParameterConcatenator::PushBackGenerator() Null pointer.");
  generators_.push_back(generator);
  widths_.push_back(width);
}

template <typename T>
bool ParameterConcatenator<T>::Open(const ILabelWithTime& label) {
  if (generators_.empty()) throw std::logic_error("ParameterConcatenator::Open() No generator.");
  bool opened = true;
  for (IRandomAccessParameter<T>* generator : generators_) {
    opened = generator->Open(label);
    if (!opened) break;
  }
  return opened;
}

template <typename T>
void ParameterConcatenator<T>::Close() {
  for (IRandomAccessParameter<T>* generator : generators_) generator->Close();
}

template <typename T>
std::size_t ParameterConcatenator<T>::Read(std::size_t frames, IParameters<T>& out) {
  if (generators_.empty()) throw std::logic_error("ParameterConcatenator::Read() No generator.");
  const std::size_t position = GetPosition();
  std::size_t count = frames;
  std::size_t offset = 0;
  for (std::size_t g = 0; g < generators_.size(); ++g) {
    // Skipping leaves count alone, so if every width is 0 nothing is read and the full number of
    // frames is returned.
    if (widths_[g] == 0) continue;
    // Blocks follow one another in push order: widths 3 and 2 start at dimensions 0 and 3.
    ParameterAccessor<T> window(out, 0, offset, widths_[g]);
    count = std::min(count, generators_[g]->Read(count, window));
    offset += widths_[g];
  }
  // Generators read before the short one have gone too far. From position 100 with 10 frames
  // asked, deliveries of 10 and 6 leave them at 110 and 106, and this seek puts both at 106.
  if (count < frames) Seek(static_cast<int>(position + count), std::ios_base::beg);
  return count;
}

template <typename T>
std::size_t ParameterConcatenator<T>::Seek(int offset, std::ios_base::seekdir direction) {
  if (generators_.empty()) throw std::logic_error("ParameterConcatenator::Seek() No generator.");
  bool first = true;
  std::size_t target = 0;
  for (std::size_t g = 0; g < generators_.size(); ++g) {
    if (widths_[g] == 0) continue;
    if (first) {
      target = generators_[g]->Seek(offset, direction);
      first = false;
      continue;
    }
    // Only the first generator with a width sees the caller's offset and direction. The others get
    // the resulting frame as an absolute position, because their own ends may differ.
    const std::size_t reached = generators_[g]->Seek(static_cast<int>(target), std::ios_base::beg);
    if (reached == target) continue;
    // This generator stopped elsewhere, for instance at an earlier end, so those already placed
    // move to its frame. The ones still to come are then sent there through target.
    for (std::size_t earlier = 0; earlier < g; ++earlier) {
      if (widths_[earlier] != 0) generators_[earlier]->Seek(static_cast<int>(reached), std::ios_base::beg);
    }
    target = reached;
  }
  return target;
}

template <typename T>
std::size_t ParameterConcatenator<T>::GetPosition() {
  if (generators_.empty()) throw std::logic_error("ParameterConcatenator::GetPosition() No generator.");
  for (std::size_t g = 0; g < generators_.size(); ++g) {
    if (widths_[g] != 0) return generators_[g]->GetPosition();
  }
  return 0;
}

template class ParameterConcatenator<double>;

}  // namespace dwsinger2
