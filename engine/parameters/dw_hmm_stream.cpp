/*
 * Loads one stream of a voice from the ranges listed under its name, and saves or restores it in
 * binary form. Load depends on the name, vector length, window count and flags being set
 * beforehand, since they form the lookup keys and the expected sizes. It goes through windows,
 * main model and optional available-range model, and stops at the first failure.
 */
#include "engine/parameters/dw_hmm_stream.h"

#include "engine/foundation/dw_string_tokenizer.h"
#include "engine/foundation/dw_string_utils.h"
#include "engine/parameters/dw_hmm_text_internal.h"

namespace dwsinger2 {

namespace {

// The PDF key must hold one range; the tree key may be absent (no trees) or hold one range.
bool LoadModel(HmmModel& model, IInputRandomAccessStream& file, bool enciphered, const HmmPositions& positions,
               const std::string& prefix, const std::string& name, unsigned long vector_length, unsigned long windows,
               bool msd) {
  StreamPosition pdf;
  StreamPosition tree;  // begin not below end: no trees
  if (FindSingleRange(positions, prefix + "_PDF[" + name + "]", pdf) != HmmRangeLookup::ONE) return false;
  if (FindSingleRange(positions, prefix + "_TREE[" + name + "]", tree) == HmmRangeLookup::MALFORMED) return false;
  return model.Load(file, enciphered, pdf, tree, vector_length, windows, msd);
}

}  // namespace

void HmmStream::Clear() {
  name_.clear();
  vector_length_ = 0;
  windows_count_ = 0;
  windows_.Clear();
  msd_ = false;
  model_.Clear();
  use_available_range_ = false;
  available_range_model_.Clear();
  modifiers_.clear();
  options_.clear();
}

bool HmmStream::Load(IInputRandomAccessStream& file, bool enciphered, const HmmPositions& positions,
                     unsigned long) {
  // The number of ranges must equal the declared window count: 3 windows need exactly 3 ranges.
  const auto windows = positions.find("STREAM_WIN[" + name_ + "]");
  if (windows == positions.end() || windows->second.size() != windows_count_ ||
      !windows_.Load(file, enciphered, windows->second)) {
    return false;
  }
  if (!LoadModel(model_, file, enciphered, positions, "STREAM", name_, vector_length_, windows_count_, msd_)) {
    return false;
  }
  // The available-range model is read with one window and without MSD, whatever the stream's own
  // settings are.
  if (use_available_range_ &&
      !LoadModel(available_range_model_, file, enciphered, positions, "AVAILABLE_RANGE", name_, vector_length_, 1,
                 false)) {
    return false;
  }
  // The modifiers can be checked only now, because the PDF size comes from the loaded model.
  return ModifiersFitVectors(modifiers_, model_.GetPdfSize());
}

bool HmmStream::SetOption(const std::string& list) {
  StringTokenizer items(list, ",", true);
  for (const std::string& item : items.GetTokens()) {
    // Empty pieces are kept, so "a=" is accepted with an empty value, while "a" (one piece) and
    // "a=b=c" (three pieces) are refused.
    std::vector<std::string> pieces = detail::SplitKeepingEmpty(item, '=');
    if (pieces.size() != 2) return false;
    CutBlanks(pieces[0]);
    CutBlanks(pieces[1]);
    if (!options_.emplace(pieces[0], pieces[1]).second) return false;
  }
  return true;
}

const std::string& HmmStream::GetOption(const std::string& key) const {
  // The function returns a reference, so the empty result needs static storage to outlive the
  // call.
  static const std::string NONE;
  const auto found = options_.find(key);
  return found == options_.end() ? NONE : found->second;
}

// Clear also empties the windows, and nothing in the binary form refills them; they are available
// only after Load.
IInputStream& HmmStream::FromStream(IInputStream& stream) {
  Clear();
  StreamReadableString name(name_);
  // The flags travel as single bytes; any non-zero byte reads as true, and ToStream writes 1 or 0.
  std::uint8_t msd = 0;
  std::uint8_t use_available_range = 0;
  stream >> name >> vector_length_ >> windows_count_ >> msd >> model_ >> use_available_range >> available_range_model_;
  msd_ = msd != 0;
  use_available_range_ = use_available_range != 0;
  ReadModifiers(stream, pool_, modifiers_);
  StreamReadableMap<std::string, std::string> options(options_);
  stream >> options;
  return stream;
}

// The order and the integer widths must mirror FromStream, because the fields are written without
// tags.
IOutputStream& HmmStream::ToStream(IOutputStream& stream) const {
  stream << StreamWritableString(name_) << vector_length_ << windows_count_ << static_cast<std::uint8_t>(msd_ ? 1 : 0)
         << model_ << static_cast<std::uint8_t>(use_available_range_ ? 1 : 0) << available_range_model_;
  WriteModifiers(stream, modifiers_);
  return stream << StreamWritableMap<std::string, std::string>(options_);
}

}  // namespace dwsinger2
