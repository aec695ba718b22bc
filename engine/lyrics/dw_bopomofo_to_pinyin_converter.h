#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/foundation/dw_configuration.h"
#include "engine/lyrics/dw_grapheme_to_pinyin_converter.h"

namespace dwsinger2 {

// The grapheme stage for bopomofo: its table maps bopomofo syllables to toneless pinyin, and a tone
// symbol written after a syllable is taken with it and gives the tone digit (1 when none follows).
class BopomofoToPinyinConverter : public GraphemeToPinyinConverter {
 public:
  static constexpr size_t TONE_COUNT = 5;
  inline static const std::array<std::string, TONE_COUNT> TONE_SYMBOLS_LIST = {
      "TONE_SYMBOLS_0", "TONE_SYMBOLS_1", "TONE_SYMBOLS_2", "TONE_SYMBOLS_3", "TONE_SYMBOLS_4"};
  inline static const std::string TONE_SYMBOL_SEPARATOR = ",";

  explicit BopomofoToPinyinConverter(const ILyricConverter& next) : GraphemeToPinyinConverter(next) {}

  // Replaces the tone symbols with the lists of the five keys, each cut at every "," (fields kept
  // as written, empty ones included; an empty symbol matches whatever follows).
  void SetConfiguration(const Configuration& configuration);

  // Empties the table and the five symbol lists.
  void Clear() override;
  // The table's pinyin for the longest bopomofo prefix of `text` followed by the tone digit: that of
  // the first symbol, lists 0 to 4 in order, that begins the text after the match; that symbol's
  // bytes are counted in the length.
  Result ConvertGrapheme(const std::string& text) const override;

 private:
  std::array<std::vector<std::string>, TONE_COUNT> tone_symbols_;
};

}  // namespace dwsinger2
