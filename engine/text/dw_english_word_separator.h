#pragma once

#include <string>

#include "engine/foundation/dw_string_id_mapper.h"
#include "engine/text/dw_structured_text.h"

namespace dwsinger2 {

// Cuts the words of an English text into words of the word table (or at least of word characters) and
// mark words that hold the symbols between them. Unknown tokens are split around apostrophes, with a
// following "s", "m", "re", "d", "st", "nd" or "rd" joined back to its apostrophe, and get the id of
// "_OOV_". The text's no-connection mark splits words and turns "_connectable_to_next" off.
class EnglishWordSeparator {
 public:
  static constexpr const char* OOV_STR = "_OOV_";
  // Characters that may join the pieces of a word.
  static constexpr const char* CONNECTORS = "-.:_";
  static constexpr const char* SEPARATORS = " \t\r\n(){}[]<>!#$%&?,;\"";
  static constexpr const char* SPECIAL_SYMBOLS = "/@*+\\";
  static constexpr const char* APOSTROPHE = "'";

  explicit EnglishWordSeparator(const IStringIdMapper& words) : words_(words) {}
  virtual ~EnglishWordSeparator() = default;

  // Cuts every word that is neither a mark nor kept whole; always true.
  bool Analyze(StructuredText& text) const;
  // Appends the word's parts: the pieces of `text` between runs of `delimiters`, each with its id, and
  // each run as a part of id 0; a text without delimiter is one part of `word_id`.
  void SetParts(const std::string& text, unsigned long word_id, const std::string& delimiters,
                StructuredText::Word& word) const;
  // Inserts `token` before `index` as a word (a mark word when it is marked or only symbols); returns
  // the position after what was inserted.
  unsigned long InsertWord(StructuredText& text, unsigned long index, const std::string& token, unsigned long id,
                           bool is_mark, const std::string& no_connection_mark) const;

 private:
  // The token's id, else its lower-case form's, else the id of "_OOV_".
  unsigned long LookUpPart(const std::string& token) const;
  // The id of a word kept whole; the first-letter folding is tried only at the sentence start.
  unsigned long LookUpWhole(const std::string& token, bool sentence_start) const;
  // Cuts the word at `index` and deletes it; returns the position of the word that followed it.
  unsigned long CutWord(StructuredText& text, unsigned long index, bool& sentence_start) const;

  const IStringIdMapper& words_;
};

}  // namespace dwsinger2
