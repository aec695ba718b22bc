/*
 * Builds a lookup table from the configuration and rewrites each word one UTF-8 character at a
 * time. A replacement is not looked up again, so rules do not chain: with "a:b,b:c" an "a" becomes
 * "b", not "c".
 */
#include "engine/text/dw_french_text_normalizer.h"

#include <vector>

#include "engine/foundation/dw_char_range.h"
#include "engine/foundation/dw_string_tokenizer.h"
#include "engine/foundation/dw_string_utils.h"

namespace dwsinger2 {

bool FrenchTextNormalizer::SetConfiguration(const Configuration& configuration) {
  Clear();
  const StringTokenizer rules(configuration.Get(NORMALIZATION_RULES), ",", false);
  if (rules.GetTokens().empty()) return false;
  for (const std::string& rule : rules.GetTokens()) {
    std::vector<std::string> fields;
    StringTokenizer(rule, ":", false, &fields);
    // A trailing ':' leaves no token behind it, so count the separators as well.
    if (fields.size() != 2 || rule.find(':') != rule.rfind(':')) return false;
    // Trimming comes after the field count, so a rule whose target is a single blank passes and
    // deletes its source character.
    CutBlanks(fields[0]);
    CutBlanks(fields[1]);
    if (!table_.emplace(fields[0], fields[1]).second) return false;
  }
  return true;
}

bool FrenchTextNormalizer::Analyze(StructuredText& text) const {
  const Utf8CharRange range;
  for (unsigned long i = 0; i < text.data_manager.GetNumWords(); ++i) {
    StructuredText::Word& word = text.data_manager.GetWord(i);
    std::string normalized;
    for (std::size_t pos = 0; pos < word.text.size();) {
      const std::size_t size = range.GetCharSize(static_cast<unsigned char>(word.text[pos]));
      if (size > word.text.size() - pos) return false;
      const std::string character = word.text.substr(pos, size);
      const auto rule = table_.find(character);
      normalized += rule == table_.end() ? character : rule->second;
      pos += size;
    }
    // The text is replaced only after the whole word was read, and the parts go with the old text
    // they belonged to.
    word.text = std::move(normalized);
    word.parts.clear();
  }
  return true;
}

}  // namespace dwsinger2
