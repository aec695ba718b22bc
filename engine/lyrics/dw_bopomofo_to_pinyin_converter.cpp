#include "engine/lyrics/dw_bopomofo_to_pinyin_converter.h"

#include <string_view>

#include "engine/foundation/dw_string_tokenizer.h"

namespace dwsinger2 {

namespace {

constexpr size_t DEFAULT_TONE = 1;

}  // namespace

void BopomofoToPinyinConverter::SetConfiguration(const Configuration& configuration) {
  for (size_t tone = 0; tone < TONE_COUNT; ++tone) {
    StringTokenizer(configuration.Get(TONE_SYMBOLS_LIST[tone]), TONE_SYMBOL_SEPARATOR, false, &tone_symbols_[tone]);
  }
}

void BopomofoToPinyinConverter::Clear() {
  GraphemeToPinyinConverter::Clear();
  for (std::vector<std::string>& symbols : tone_symbols_) symbols.clear();
}

GraphemeToPinyinConverter::Result BopomofoToPinyinConverter::ConvertGrapheme(const std::string& text) const {
  const PinyinTable::Result found = GetTable().Find(text);
  if (!found.IsValid()) return Result();
  std::uint64_t length = found.GetLength();
  size_t tone = DEFAULT_TONE;
  if (length < text.size()) {
    const std::string_view rest = std::string_view(text).substr(length);
    bool matched = false;
    for (size_t k = 0; k < TONE_COUNT && !matched; ++k) {
      for (const std::string& symbol : tone_symbols_[k]) {
        if (rest.starts_with(symbol)) {
          tone = k;
          length += symbol.size();
          matched = true;
          break;
        }
      }
    }
  }
  return Result(found.GetPinyin() + std::to_string(tone), length);
}

}  // namespace dwsinger2
