// Writes the Korean syllable table (ko_KR/korean.table) from the hangul composition rule: every
// syllable U+AC00 + (initial × 21 + medial) × 28 + final, in code point order, with its onset
// consonant (none for ㅇ), one vowel phoneme for its medial and the representative sound of its final.
//   dw_make_korean_table <output>         writes the table
//   dw_make_korean_table --check <file>   exits 1 when <file> differs from what the rule gives
#include <string>

#include "tools/common/dw_generated_file_tool.h"

namespace {

constexpr unsigned FIRST_SYLLABLE = 0xAC00;
constexpr unsigned MEDIALS = 21;
constexpr unsigned FINALS = 28;

// ㄱ ㄲ ㄴ ㄷ ㄸ ㄹ ㅁ ㅂ ㅃ ㅅ ㅆ ㅇ ㅈ ㅉ ㅊ ㅋ ㅌ ㅍ ㅎ; ㅇ begins a syllable with its vowel.
const char* const INITIALS[] = {"g", "kk", "n", "d", "tt", "r", "m", "b", "pp", "s",
                                "ss", "", "j", "jj", "ch", "k", "t", "p", "h"};

// ㅏ ㅐ ㅑ ㅒ ㅓ ㅔ ㅕ ㅖ ㅗ ㅘ ㅙ ㅚ ㅛ ㅜ ㅝ ㅞ ㅟ ㅠ ㅡ ㅢ ㅣ
const char* const VOWELS[MEDIALS] = {"a",  "ae", "ya", "yae", "eo", "e",  "yeo", "ye", "o",  "wa", "wae",
                                     "oe", "yo", "u",  "wo",  "we", "wi", "yu",  "eu", "ui", "i"};

// Finals by index (0 none): ㄱ ㄲ ㄳ ㄴ ㄵ ㄶ ㄷ ㄹ ㄺ ㄻ ㄼ ㄽ ㄾ ㄿ ㅀ ㅁ ㅂ ㅄ ㅅ ㅆ ㅇ ㅈ ㅊ ㅋ ㅌ ㅍ ㅎ,
// each sung as one of the seven coda sounds. Codas are upper case to keep them apart from onsets.
const char* const CODAS[FINALS] = {"",  "K", "K", "K", "N", "N", "N", "T", "L",  "K", "M", "L", "L", "L",
                                   "P", "L", "M", "P", "P", "T", "T", "NG", "T", "T", "K", "T", "P", "T"};

std::string Utf8(unsigned code) {
  // Every hangul syllable is a three-byte character.
  std::string text;
  text += static_cast<char>(0xE0 | (code >> 12));
  text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  text += static_cast<char>(0x80 | (code & 0x3F));
  return text;
}

std::string MakeTable() {
  std::string table;
  unsigned code = FIRST_SYLLABLE;
  for (const char* initial : INITIALS) {
    for (const char* vowel : VOWELS) {
      for (const char* coda : CODAS) {
        table += Utf8(code++);
        if (*initial != '\0') table += std::string(" ") + initial;
        table += std::string(" ") + vowel;
        if (*coda != '\0') table += std::string(" ") + coda;
        table += "\n";
      }
    }
  }
  return table;
}

}  // namespace

int main(int argc, char** argv) { return dwtools::WriteOrCheckGeneratedFile(argc, argv, MakeTable(), "the hangul rule"); }
