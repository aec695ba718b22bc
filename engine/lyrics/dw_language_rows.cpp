#include "engine/lyrics/dw_lyric_converter_manager.h"
#include "engine/lyrics/dw_chinese_language_rows.h"
#include "engine/lyrics/dw_japanese_language_row.h"
#include "engine/lyrics/dw_korean_language_row.h"
#include "engine/lyrics/dw_text_language_rows.h"

namespace dwsinger2 {

// One row per language, each added with the converter of its language.
std::vector<LanguageRow> DefaultLanguageRows() {
  return {
      JapaneseLanguageRow(),
      MandarinLanguageRow(),
      TaiwaneseLanguageRow(),
      KoreanLanguageRow(),
      FrenchLanguageRow(),
      EnglishLanguageRow(),
  };
}

}  // namespace dwsinger2
