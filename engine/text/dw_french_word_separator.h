#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/foundation/dw_char_range.h"
#include "engine/foundation/dw_string_converter.h"
#include "engine/foundation/dw_string_id_mapper.h"
#include "engine/text/dw_structured_text.h"

namespace dwsinger2 {

// Cuts the unseparated words of a French text into spoken words, each with its word id and its parts
// (the pieces between connection symbols), and mark words that hold the blanks, punctuation, quotes and
// symbols between them. Made for one analysis over the pipeline's members, which it does not own.
class FrenchWordSeparator {
 public:
  // Separators between words: blanks, brackets and punctuation.
  static constexpr const char* BLANKS_AND_PUNCTUATIONS = " \t\r\n(){}[]<>!#$%&?,;";
  // Symbols that never belong to a word.
  static constexpr const char* OTHER_SYMBOLS = "/@*\\";
  // The word id that spellings without an entry receive.
  static constexpr const char* OOV_STR = "_OOV_";

  // The stretch of the input that becomes one word: its characters, its word id (0 while unknown) and
  // the separator characters that followed it.
  struct WordUnit {
    std::string text;
    unsigned long word_id = 0;
    std::string trailing_separators;
  };
  using WordUnits = std::vector<WordUnit>;

  FrenchWordSeparator(const IStringIdMapper& words, const StringConverter& lower,
                      const std::vector<std::string>& multibyte_chars)
      : words_(&words), lower_(&lower), multibyte_chars_(&multibyte_chars) {}
  virtual ~FrenchWordSeparator() = default;

  // Replaces every word that is neither a mark nor already separated by the words it holds.
  bool Analyze(StructuredText& text) const;

  // The steps of one word; each touches only units with text and without a word id.
  void Separate(WordUnits& units, const std::string& delimiters) const;
  void SetWordId(WordUnits& units) const;
  void SeparateLast(WordUnits& units, const std::string& characters) const;
  void RemoveQuotations(WordUnits& units) const;
  void SeparateAll(WordUnits& units) const;
  // Inserts `s` before `index` as a spoken or mark word and returns the index after it; nothing and
  // `index` for an empty `s`.
  unsigned long InsertWord(StructuredText& text, unsigned long index, const std::string& s, unsigned long word_id,
                           bool is_mark) const;
  // An ASCII letter or digit, or a listed multibyte character.
  bool IsFrenchChar(const char* character, std::size_t size) const;

 private:
  unsigned long InsertMarkWord(StructuredText& text, unsigned long index, const std::string& s) const;
  // The word id of `s`, else of `s` lowered, else 0.
  unsigned long FindWordId(const std::string& s) const;
  // The byte length of the character at `pos`, never past the end of `s`.
  std::size_t CharSize(const std::string& s, std::size_t pos) const;

  const IStringIdMapper* words_;
  const StringConverter* lower_;
  Utf8CharRange char_range_;
  const std::vector<std::string>* multibyte_chars_;
};

}  // namespace dwsinger2
