#include "engine/lyrics/dw_lyric_converter_manager.h"

namespace dwsinger2 {

// One row per language, each added with the converter of its language.
std::vector<LanguageRow> DefaultLanguageRows() {
  return {
  };
}

}  // namespace dwsinger2
