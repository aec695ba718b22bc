#pragma once

#include <map>
#include <string>

#include "engine/foundation/dw_stream.h"
#include "engine/foundation/dw_streamable_string_list.h"
#include "engine/foundation/dw_string_id_mapper.h"

namespace dwsinger2 {

// A string list with an ordered map beside it. The stream form is the list alone; the map is
// rebuilt when the list is read.
class StringIdMap : public IStringIdMapper, public IStreamReadable, public IStreamWritable {
 public:
  StringIdMap();

  bool Empty() const override;
  // An id beyond the list gives the empty string.
  const char* GetString(unsigned long id) const override;
  unsigned long GetId(const std::string& s) const override;
  unsigned long Add(const std::string& s) override;
  unsigned long GetMaxId() const override;
  void Clear();

  // Refuses a list that is empty, does not start with the empty string or repeats a string;
  // the map is left in its initial state after any failure.
  IInputStream& FromStream(IInputStream& stream) override;
  IOutputStream& ToStream(IOutputStream& stream) const override;

 private:
  StreamableStringList strings_;
  std::map<std::string, unsigned long> lookup_;
};

}  // namespace dwsinger2
