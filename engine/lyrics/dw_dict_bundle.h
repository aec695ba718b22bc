#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_stream.h"
#include "engine/foundation/dw_stream_block_decryptor.h"

namespace dwsinger2 {

// The dictionary bundle of a language folder (Korean, Mandarin, Taiwanese): a scrambled block
// stream of a 16-bit major and minor version (1.0), a Configuration, then sections, each a 64-bit
// byte count followed by that many bytes.
class DictBundleReader {
 public:
  static constexpr unsigned short MAJOR_VERSION = 1;
  static constexpr unsigned short MINOR_VERSION = 0;

  explicit DictBundleReader(IInputStream& bundle) : plain_(bundle) {}

  // Reads both versions and the configuration; false, reading nothing more, for a version other
  // than 1.0. A short or damaged stream throws StreamException.
  bool ReadHeader(Configuration& configuration);
  // Reads the next section whole and answers what `load` answers for a stream of its bytes. A size
  // of 0, or a section shorter than its size, throws StreamException before `load` sees anything.
  bool LoadSection(const std::function<bool(IInputStream&)>& load);

 private:
  StreamBlockDecryptor plain_;
};

// Writes a bundle of `configuration` and one section per file of `section_files` (each file whole)
// to `path`. Every source is read before `path` is opened, so a missing source leaves an existing
// bundle as it was. False when the configuration text does not load, a file does not open, or the
// bundle cannot be created or written.
bool CompileDictBundle(const std::string& configuration_file, const std::vector<std::string>& section_files,
                       const std::string& path);

}  // namespace dwsinger2
