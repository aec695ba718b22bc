#pragma once

#include <map>

#include "engine/foundation/dw_stream.h"
#include "engine/foundation/dw_string_id_mapper.h"

namespace dwsinger2 {

// Maps a source id to a target id, loaded from a class file of lines "target: source source ...".
class IdConverter : public IStreamReadable, public IStreamWritable {
 public:
  void Clear();

  // Source names are numbered by `sources`, target names by `targets`. False, with the map emptied,
  // for a file that cannot be opened, an empty target name, a line without source names or a source
  // listed twice.
  bool Load(const char* path, IStringIdMapper& sources, IStringIdMapper& targets);

  // 0 when the id has no entry.
  unsigned long Convert(unsigned long id) const;

  IInputStream& FromStream(IInputStream& stream) override;
  IOutputStream& ToStream(IOutputStream& stream) const override;

 private:
  std::map<unsigned long, unsigned long> map_;
};

}  // namespace dwsinger2
