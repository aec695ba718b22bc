// Writes the Japanese grapheme table (japanese.utf_8.table) from the kana rules below: every
// hiragana unit, then the same units in katakana, then the katakana-only units.
//   dw_make_japanese_table <output>         writes the table
//   dw_make_japanese_table --check <file>   exits 1 when <file> differs from what the rules give
#include <string>
#include <vector>

#include "tools/common/dw_generated_file_tool.h"

namespace {

struct Unit {
  const char* kana;
  const char* phonemes;  // separated by single blanks
};

// Single kana, small kana and the closure kana.
const Unit SINGLE_KANA[] = {
    {"あ", "a"}, {"い", "i"}, {"う", "u"}, {"え", "e"}, {"お", "o"},
    {"か", "k a"}, {"き", "k i"}, {"く", "k u"}, {"け", "k e"}, {"こ", "k o"},
    {"が", "g a"}, {"ぎ", "g i"}, {"ぐ", "g u"}, {"げ", "g e"}, {"ご", "g o"},
    {"さ", "s a"}, {"し", "sh i"}, {"す", "s u"}, {"せ", "s e"}, {"そ", "s o"},
    {"ざ", "z a"}, {"じ", "j i"}, {"ず", "z u"}, {"ぜ", "z e"}, {"ぞ", "z o"},
    {"た", "t a"}, {"ち", "ch i"}, {"つ", "ts u"}, {"て", "t e"}, {"と", "t o"},
    {"だ", "d a"}, {"ぢ", "j i"}, {"づ", "z u"}, {"で", "d e"}, {"ど", "d o"},
    {"な", "n a"}, {"に", "n i"}, {"ぬ", "n u"}, {"ね", "n e"}, {"の", "n o"},
    {"は", "h a"}, {"ひ", "h i"}, {"ふ", "f u"}, {"へ", "h e"}, {"ほ", "h o"},
    {"ば", "b a"}, {"び", "b i"}, {"ぶ", "b u"}, {"べ", "b e"}, {"ぼ", "b o"},
    {"ぱ", "p a"}, {"ぴ", "p i"}, {"ぷ", "p u"}, {"ぺ", "p e"}, {"ぽ", "p o"},
    {"ま", "m a"}, {"み", "m i"}, {"む", "m u"}, {"め", "m e"}, {"も", "m o"},
    {"や", "y a"}, {"ゆ", "y u"}, {"よ", "y o"},
    {"ら", "r a"}, {"り", "r i"}, {"る", "r u"}, {"れ", "r e"}, {"ろ", "r o"},
    {"わ", "w a"}, {"ゐ", "i"}, {"ゑ", "e"}, {"を", "o"},
    {"ん", "N"}, {"っ", "cl"}, {"ゔ", "v u"},
    {"ぁ", "a"}, {"ぃ", "i"}, {"ぅ", "u"}, {"ぇ", "e"}, {"ぉ", "o"},
    {"ゃ", "y a"}, {"ゅ", "y u"}, {"ょ", "y o"}, {"ゎ", "w a"}, {"ゕ", "k a"}, {"ゖ", "k e"},
};

// A kana followed by small ゃ, ゅ, ょ and ぇ, sung with one palatal consonant.
struct Palatal {
  const char* kana;
  const char* consonant;
};
const Palatal PALATALS[] = {
    {"き", "ky"}, {"ぎ", "gy"}, {"し", "sh"}, {"じ", "j"}, {"ち", "ch"}, {"ぢ", "j"},
    {"に", "ny"}, {"ひ", "hy"}, {"び", "by"}, {"ぴ", "py"}, {"み", "my"}, {"り", "ry"},
};
const Unit PALATAL_ENDINGS[] = {{"ゃ", "a"}, {"ゅ", "u"}, {"ょ", "o"}, {"ぇ", "e"}};

// Other kana pairs, mostly for sounds of borrowed words.
const Unit PAIRS[] = {
    {"いぇ", "y e"},
    {"うぁ", "w a"}, {"うぃ", "w i"}, {"うぇ", "w e"}, {"うぉ", "w o"},
    {"くぁ", "kw a"}, {"くぃ", "kw i"}, {"くぇ", "kw e"}, {"くぉ", "kw o"}, {"くゎ", "kw a"},
    {"ぐぁ", "gw a"}, {"ぐぃ", "gw i"}, {"ぐぇ", "gw e"}, {"ぐぉ", "gw o"}, {"ぐゎ", "gw a"},
    {"すぃ", "s i"}, {"ずぃ", "z i"},
    {"つぁ", "ts a"}, {"つぃ", "ts i"}, {"つぇ", "ts e"}, {"つぉ", "ts o"},
    {"てぃ", "t i"}, {"てゅ", "ty u"}, {"でぃ", "d i"}, {"でゅ", "dy u"},
    {"とぅ", "t u"}, {"どぅ", "d u"},
    {"ふぁ", "f a"}, {"ふぃ", "f i"}, {"ふぇ", "f e"}, {"ふぉ", "f o"}, {"ふゅ", "hy u"},
    {"ゔぁ", "v a"}, {"ゔぃ", "v i"}, {"ゔぇ", "v e"}, {"ゔぉ", "v o"}, {"ゔゅ", "by u"},
};

// Katakana with no hiragana counterpart.
const Unit KATAKANA_ONLY[] = {{"ヷ", "v a"}, {"ヸ", "v i"}, {"ヹ", "v e"}, {"ヺ", "v o"}};

// Hiragana U+3041 to U+3096 become the katakana 0x60 code points above; every other byte stays.
// All these kana are three-byte UTF-8 characters starting E3 81 or E3 82.
std::string ToKatakana(const std::string& hiragana) {
  std::string katakana;
  for (size_t i = 0; i < hiragana.size();) {
    if (i + 2 < hiragana.size() && static_cast<unsigned char>(hiragana[i]) == 0xE3) {
      unsigned code = 0x3000u | ((static_cast<unsigned char>(hiragana[i + 1]) & 0x3Fu) << 6) |
                      (static_cast<unsigned char>(hiragana[i + 2]) & 0x3Fu);
      if (code >= 0x3041 && code <= 0x3096) code += 0x60;
      katakana += static_cast<char>(0xE3);
      katakana += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      katakana += static_cast<char>(0x80 | (code & 0x3F));
      i += 3;
    } else {
      katakana += hiragana[i++];
    }
  }
  return katakana;
}

struct Entry {
  std::string kana;
  std::string phonemes;
};

std::vector<Entry> HiraganaEntries() {
  std::vector<Entry> entries;
  for (const Unit& unit : SINGLE_KANA) entries.push_back({unit.kana, unit.phonemes});
  for (const Palatal& palatal : PALATALS) {
    for (const Unit& ending : PALATAL_ENDINGS) {
      entries.push_back({std::string(palatal.kana) + ending.kana, std::string(palatal.consonant) + " " + ending.phonemes});
    }
  }
  for (const Unit& unit : PAIRS) entries.push_back({unit.kana, unit.phonemes});
  return entries;
}

std::string MakeTable() {
  const std::vector<Entry> hiragana = HiraganaEntries();
  std::string table;
  for (const Entry& entry : hiragana) table += entry.kana + " " + entry.phonemes + "\n";
  for (const Entry& entry : hiragana) table += ToKatakana(entry.kana) + " " + entry.phonemes + "\n";
  for (const Unit& unit : KATAKANA_ONLY) table += std::string(unit.kana) + " " + unit.phonemes + "\n";
  return table;
}

}  // namespace

int main(int argc, char** argv) { return dwtools::WriteOrCheckGeneratedFile(argc, argv, MakeTable(), "the kana rules"); }
