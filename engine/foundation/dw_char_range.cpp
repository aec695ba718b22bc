#include "engine/foundation/dw_char_range.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace dwsinger2 {

void MultibyteCharRange::Clear() { ranges_.clear(); }

bool MultibyteCharRange::AddRange(size_t size, unsigned char a, unsigned char b) {
  if (size == 0) return false;
  const unsigned char low = std::min(a, b);
  const unsigned char high = std::max(a, b);
  const bool overlaps = std::any_of(ranges_.begin(), ranges_.end(),
                                    [&](const Range& r) { return low <= r.max && r.min <= high; });
  if (overlaps) return false;
  ranges_.push_back(Range{size, low, high});
  return true;
}

size_t MultibyteCharRange::GetCharSize(unsigned char lead) const {
  for (const Range& r : ranges_) {
    if (r.min <= lead && lead <= r.max) return static_cast<size_t>(r.size);
  }
  return 1;
}

Utf8CharRange::Utf8CharRange() {
  struct Row {
    size_t size;
    unsigned char min;
    unsigned char max;
  };
  static constexpr Row UTF8_LEAD_BYTES[] = {
      {1, 0, 127}, {2, 192, 223}, {3, 224, 239}, {4, 240, 247}, {5, 248, 251}, {6, 252, 253},
  };
  for (const Row& row : UTF8_LEAD_BYTES) {
    if (!range_.AddRange(row.size, row.min, row.max)) {
      range_.Clear();
      throw std::logic_error("Cannot add utf8 char range. (size: " + std::to_string(row.size) + ")");
    }
  }
}

size_t Utf8CharRange::GetCharSize(unsigned char lead) const { return range_.GetCharSize(lead); }

}  // namespace dwsinger2
