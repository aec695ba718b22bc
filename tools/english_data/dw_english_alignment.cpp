/*
 * Finds where the written syllables of a word end by a least-cost path over a grid of letters used
 * against phonemes used. The forward pass fills the costs from the spelling table and remembers
 * the cell each one came from. The walk back turns that path into a letter position for each
 * phoneme, from which the syllable ends are read.
 */
#include "tools/english_data/dw_english_alignment.h"

#include <limits>
#include <map>

namespace dwtools {

namespace {

// Built once, on the first call. The vowels share one broad list, since English spells nearly any
// vowel with nearly any vowel letters; "er" adds its spellings with r.
const std::map<std::string, std::vector<std::string>>& Spellings() {
  static const std::vector<std::string> vowels = {
      "a",  "e",  "i",  "o",  "u",  "y",  "ai", "ay", "au", "aw", "ea",  "ee",   "ei",   "ey",   "eu",  "ew",
      "ie", "oa", "oe", "oi", "oo", "ou", "ow", "oy", "ue", "ui", "uy", "igh", "eigh", "augh", "ough", "eau",
      "ye", "ae", "eo", "uo", "ia", "io", "ua", "ye"};
  static const std::map<std::string, std::vector<std::string>> table = [] {
    std::map<std::string, std::vector<std::string>> t = {
        {"b", {"b", "bb"}},
        {"ch", {"ch", "tch", "t", "c", "ti", "cz"}},
        {"d", {"d", "dd", "ed"}},
        {"dh", {"th"}},
        {"f", {"f", "ff", "ph", "gh"}},
        {"g", {"g", "gg", "gh", "gu"}},
        {"hh", {"h", "wh", "j"}},
        {"jh", {"j", "g", "dg", "dge", "gi", "ge", "d", "gg"}},
        {"k", {"k", "c", "ck", "ch", "q", "qu", "cc", "x", "kh", "cq"}},
        {"l", {"l", "ll", "le"}},
        {"m", {"m", "mm", "mb", "mn", "me"}},
        {"n", {"n", "nn", "kn", "gn", "ne", "pn"}},
        {"ng", {"ng", "n"}},
        {"p", {"p", "pp"}},
        {"r", {"r", "rr", "wr", "rh", "re"}},
        {"s", {"s", "ss", "c", "sc", "ce", "se", "ps", "x", "z"}},
        {"sh", {"sh", "ti", "ci", "ch", "s", "ss", "si", "sch", "ce"}},
        {"t", {"t", "tt", "ed", "th", "pt", "te"}},
        {"th", {"th"}},
        {"v", {"v", "f", "ve", "w"}},
        {"w", {"w", "u", "wh", "o"}},
        {"y", {"y", "i", "j", "u"}},
        {"z", {"z", "zz", "s", "ss", "x", "es", "se", "ze"}},
        {"zh", {"s", "si", "g", "z", "ge", "j"}},
    };
    for (const char* vowel : {"aa", "ae", "ah", "ao", "aw", "ax", "ay", "eh", "ey", "ih", "iy", "ow", "oy", "uh", "uw"}) {
      t[vowel] = vowels;
    }
    t["er"] = {"er", "ir", "ur", "or", "ar", "ear", "our", "yr", "re", "r", "err", "urr", "eur"};
    for (const std::string& vowel : vowels) t["er"].push_back(vowel);
    return t;
  }();
  return table;
}

constexpr int SILENT_LETTER_COST = 2;
constexpr int EMPTY_PHONEME_COST = 3;
// A quarter of the int range, so that adding a step cost cannot overflow.
constexpr int INFINITE = std::numeric_limits<int>::max() / 4;

}  // namespace

std::string AlignSyllables(const std::string& word, const std::vector<PhonemeSyllable>& syllables) {
  std::vector<std::string> phonemes;
  std::vector<size_t> syllable_of;
  for (size_t s = 0; s < syllables.size(); ++s) {
    for (const std::string& phoneme : syllables[s].phonemes) {
      phonemes.push_back(phoneme);
      syllable_of.push_back(s);
    }
  }
  if (phonemes.empty() || word.empty()) return "";
  for (char c : word) {
    if (!((c >= 'a' && c <= 'z') || c == '\'')) return "";
  }
  const size_t n = word.size();
  const size_t m = phonemes.size();
  // cost[i][j]: least cost of the first i letters spelling the first j phonemes; back[i][j] the cell before.
  std::vector<std::vector<int>> cost(n + 1, std::vector<int>(m + 1, INFINITE));
  std::vector<std::vector<std::pair<size_t, size_t>>> back(n + 1, std::vector<std::pair<size_t, size_t>>(m + 1));
  cost[0][0] = 0;
  // Each step raises i or j and never lowers either, so a cell's cost is final by the time this
  // order reaches it.
  for (size_t i = 0; i <= n; ++i) {
    for (size_t j = 0; j <= m; ++j) {
      const int here = cost[i][j];
      if (here >= INFINITE) continue;
      const auto relax = [&](size_t ni, size_t nj, int step) {
        // Strictly less, so among equal costs the path found first stays.
        if (here + step < cost[ni][nj]) {
          cost[ni][nj] = here + step;
          back[ni][nj] = {i, j};
        }
      };
      if (i < n) relax(i + 1, j, word[i] == '\'' ? 0 : SILENT_LETTER_COST);
      if (j < m) {
        relax(i, j + 1, EMPTY_PHONEME_COST);
        const auto found = Spellings().find(phonemes[j]);
        // A phoneme missing from the table can still be passed over at EMPTY_PHONEME_COST.
        if (found == Spellings().end()) continue;
        for (const std::string& spelling : found->second) {
          // Near the end of the word compare sees just the letters left, so a longer spelling does
          // not match and i stays within n.
          if (word.compare(i, spelling.size(), spelling) == 0) relax(i + spelling.size(), j + 1, 0);
        }
      }
    }
  }
  // The limit grows with the word. "box" as b aa k s costs 3, since x spells k and s takes no
  // letter, and 2 + 3 / 2 = 3 still admits it.
  if (cost[n][m] > static_cast<int>(2 + n / 2)) return "";
  // Walk back: the letter count at which each phoneme's spelling ends, silent letters joining the phoneme before.
  std::vector<size_t> phoneme_end(m, 0);
  size_t i = n;
  size_t j = m;
  size_t pending_end = n;
  // In "island" as ay, l ax n d the s is silent: l starts after letter 2, so ay ends at 2 and the
  // result is "2", for "is" and "land".
  while (i > 0 || j > 0) {
    const auto [pi, pj] = back[i][j];
    if (pj + 1 == j) {
      phoneme_end[pj] = pending_end;
      pending_end = pi;
    }
    i = pi;
    j = pj;
  }
  std::string positions;
  size_t previous = 0;
  for (size_t s = 0; s + 1 < syllables.size(); ++s) {
    size_t end = 0;
    for (size_t p = 0; p < m; ++p) {
      // The last phoneme of the syllable decides, as later ones overwrite earlier ones.
      if (syllable_of[p] == s) end = phoneme_end[p];
    }
    // Keeps the ends strictly rising and leaves at least one letter for the last syllable, so
    // callers can cut the word without empty pieces.
    if (end <= previous || end >= n) return "";
    positions += (positions.empty() ? "" : "|") + std::to_string(end);
    previous = end;
  }
  return positions;
}

}  // namespace dwtools
