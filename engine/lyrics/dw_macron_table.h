#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/dw_stream.h"

namespace dwsinger2 {

// Separator of phoneme names inside a field of the long-vowel table text.
inline const std::string MACRON_DELIMITER = ",";

// Makes `list` exactly the pieces of `field` cut at every MACRON_DELIMITER, adjacent separators
// not merged ("a,,b" gives a, the empty name and b).
void ExtractPhonemeList(const std::string& field, std::vector<std::string>& list);

// Says how the last syllable of a note divides when the following note only continues its sound:
// keyed by the tail of the syllable's phonemes, it gives what stays in the syllable (front) and
// what the continuing note sings (back).
class MacronTable {
 public:
  MacronTable() = default;
  virtual ~MacronTable() = default;

  void Clear() { table_.clear(); }
  // Replaces the content with the lines of the stream: key, front and back, each a
  // MACRON_DELIMITER list, separated by single blanks. False at a line without exactly three
  // fields or with a repeated key; the entries read before that line stay.
  bool LoadFromStream(IInputStream& stream);
  // LoadFromStream on the file opened in text mode; false when it does not open or the
  // reading throws a StreamException.
  bool Read(const std::string& path);

  // Finds the longest tail of `phonemes` that is a key: `front` becomes the phonemes before it
  // followed by the key's front, `back` the key's back, and the answer is true. Without such a
  // tail both lists are left empty and the answer is false.
  bool Divide(const std::vector<std::string>& phonemes, std::vector<std::string>& front,
              std::vector<std::string>& back) const;

 private:
  using PhonemeList = std::vector<std::string>;
  std::map<PhonemeList, std::pair<PhonemeList, PhonemeList>> table_;
};

}  // namespace dwsinger2
