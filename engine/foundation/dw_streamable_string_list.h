#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/foundation/dw_stream.h"

namespace dwsinger2 {

// A compact list of strings: all strings back to back in one buffer, each followed by a NUL byte,
// with the start of each string in an offset table. Loads and saves as two bulk blocks.
//
// Stream form: count (u64), bytes (u64), count offsets (u64, raw), bytes buffer bytes (raw).
class StreamableStringList : public IStreamReadable, public IStreamWritable {
 public:
  void Clear();
  // Appends `s` and its NUL; returns the new string's index. A NUL inside `s` cuts it on reading back.
  size_t PushBack(const std::string& s);
  // Drops the last string; nothing on an empty list.
  void PopBack();

  size_t Size() const { return offsets_.size(); }
  // String `index` as NUL-terminated text, valid until the list changes; std::out_of_range beyond Size().
  const char* GetString(size_t index) const;

  // Replaces the whole list; on any failure the list is left empty.
  IInputStream& FromStream(IInputStream& stream) override;
  IOutputStream& ToStream(IOutputStream& stream) const override;

 private:
  std::vector<uint64_t> offsets_;
  std::vector<unsigned char> buffer_;
};

}  // namespace dwsinger2
