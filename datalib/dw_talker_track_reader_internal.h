#pragma once

#include <string>
#include <vector>

#include "datalib/dw_synthesis_data_manager_internal.h"
#include "engine/foundation/dw_xml_data.h"

namespace dwsynthesisdata::detail {

// The standard Base64 alphabet.
extern const std::string base64_chars;

// The attributes of one word of an accent phrase.
struct _DwmlAttribute {
  std::string text;
  std::string pronunciation;
  std::string phoneme;
  std::string hl;
  unsigned long question = 0;
  unsigned long exclamation = 0;
  unsigned long leader = 0;
  unsigned long chain = 0;
};

// Pieces of `text` between separators; empty pieces are dropped when `skip_empty`, but an empty text
// or one ending with the separator always ends with one empty piece.
std::vector<std::string> split(const std::string& text, char separator, bool skip_empty);

// Decodes Base64 up to the first "=" or character outside the alphabet; never fails.
std::string DecodeBase64(const std::string& text);

// The words of all phrases as acoustic-phrase markup, a phrase ending after each "pau" word;
// 5 (and `dwml` untouched) when there is no word.
unsigned long MakeDwmlFromAccentPhraseAttributes(const std::vector<std::vector<_DwmlAttribute>>& phrases,
                                                 std::string& dwml);

// Appends one unit per Unit of the group to `units`; 5 when the document has no Units.
unsigned long ExtractTalkerTrackDataFromXml(const dwsinger2::XmlData* root, const std::string& group_id,
                                            const std::string& group_cast_id,
                                            std::vector<DWSynthesisDataManagerImpl::TalkerUnit>& units);

}  // namespace dwsynthesisdata::detail
