#include "engine/foundation/crf/dw_crf_feature_index.h"

namespace dwsinger2::crf {

long long FeatureIndex::Find(std::string_view key) const {
  const long long size = static_cast<long long>(units_.size());
  if (size == 0) return -1;
  long long base = units_[0].base;
  for (const char ch : key) {
    const long long position = base + static_cast<unsigned char>(ch) + 1;
    if (position < 0 || position >= size || units_[position].check != static_cast<unsigned int>(base)) return -1;
    base = units_[position].base;
  }
  if (base < 0 || base >= size) return -1;
  const Unit& end = units_[base];
  if (end.check != static_cast<unsigned int>(base) || end.base >= 0) return -1;
  return -static_cast<long long>(end.base) - 1;
}

}  // namespace dwsinger2::crf
