/*
 * Rewrites a text in place so that each word to be cut gives way to table words and mark words.
 * Analyze walks the words and hands one to CutWord, unless it is a mark or is kept whole. CutWord
 * turns the word into a list of units and alternates splitting passes with table lookups; a pass
 * touches only units still without an id, so a token found early is not cut further. The order of
 * the passes therefore decides the result: mild cuts come first, harsher ones later. InsertWord
 * and AddWord then put the units back as words in front of the old one, which is deleted last.
 */
#include "engine/text/dw_english_word_separator.h"

#include <vector>

#include "engine/foundation/dw_string_tokenizer.h"
#include "engine/foundation/dw_string_utils.h"
#include "engine/text/dw_text_attribute.h"

namespace dwsinger2 {
namespace {

// One token while a word is cut, with the symbols that followed it and belong to no token.
struct WordUnit {
  std::string text;
  unsigned long id = IStringIdMapper::INVALID_ID;
  std::string trailing_symbols;
};
using Units = std::vector<WordUnit>;

const std::string& AllSymbols() {
  static const std::string symbols = std::string(EnglishWordSeparator::CONNECTORS) + EnglishWordSeparator::SEPARATORS +
                                     EnglishWordSeparator::SPECIAL_SYMBOLS + EnglishWordSeparator::APOSTROPHE;
  return symbols;
}

bool IsIn(char ch, const std::string& set) { return set.find(ch) != std::string::npos; }

bool IsWordCharacter(char ch) { return IsAlphabet(ch) || IsNumber(ch) || IsIn(ch, EnglishWordSeparator::CONNECTORS); }

std::string Lowered(std::string text) {
  ToLower(text);
  return text;
}

// The text with its first byte lower-cased.
std::string LowerFirst(std::string text) {
  if (!text.empty()) text[0] = Lowered(text.substr(0, 1))[0];
  return text;
}

std::string EraseSymbols(const std::string& text, const std::string& symbols) {
  std::string kept;
  for (char ch : text) {
    if (!IsIn(ch, symbols)) kept += ch;
  }
  return kept;
}

// A unit with empty text carries nothing but symbols. It does not count as unknown, so the passes
// hand it on untouched and it never gets an id.
bool IsUnknown(const WordUnit& unit) { return unit.id == IStringIdMapper::INVALID_ID && !unit.text.empty(); }

// Replaces every unknown unit by the units `split` makes of it; the last one takes over the unit's
// trailing symbols.
template <typename Split>
void ReplaceUnknown(Units& units, Split split) {
  Units result;
  for (WordUnit& unit : units) {
    if (!IsUnknown(unit)) {
      result.push_back(std::move(unit));
      continue;
    }
    Units pieces = split(unit.text);
    // back() needs at least one piece. That holds because an unknown unit has text, and both
    // splitters make a piece from any non-empty text.
    pieces.back().trailing_symbols += unit.trailing_symbols;
    for (WordUnit& piece : pieces) result.push_back(std::move(piece));
  }
  units = std::move(result);
}

// Pieces up to each delimiter, each followed by the delimiter run after it.
void Separate(Units& units, const std::string& delimiters) {
  // A delimiter at the start gives a piece with empty text: "(a,b" becomes "" with "(", then "a"
  // with ",", then "b" with nothing.
  ReplaceUnknown(units, [&](const std::string& text) {
    Units pieces;
    size_t q = 0;
    while (q < text.size()) {
      WordUnit piece;
      while (q < text.size() && !IsIn(text[q], delimiters)) piece.text += text[q++];
      while (q < text.size() && IsIn(text[q], delimiters)) piece.trailing_symbols += text[q++];
      pieces.push_back(std::move(piece));
    }
    return pieces;
  });
}

// Alternating runs of word characters and of the characters between them.
void SeparateByCharacterClass(Units& units) {
  // Last resort for text the earlier passes could not resolve. A joined ending such as "'s" that
  // the table lacks is taken apart again here, into "" with "'" and then "s".
  ReplaceUnknown(units, [](const std::string& text) {
    Units pieces;
    size_t q = 0;
    while (q < text.size()) {
      WordUnit piece;
      while (q < text.size() && IsWordCharacter(text[q])) piece.text += text[q++];
      while (q < text.size() && !IsWordCharacter(text[q])) piece.trailing_symbols += text[q++];
      pieces.push_back(std::move(piece));
    }
    return pieces;
  });
}

void SetWordId(Units& units, const IStringIdMapper& words) {
  for (size_t u = 0; u < units.size(); ++u) {
    WordUnit& unit = units[u];
    if (!IsUnknown(unit)) continue;
    unit.id = words.GetId(unit.text);
    // First-letter folding is tried for the first unit of the word being cut, before full
    // lower-casing. "McDonald" is looked up as "McDonald", "mcDonald" and then "mcdonald"; a later
    // unit skips the middle form.
    if (unit.id == IStringIdMapper::INVALID_ID && u == 0) unit.id = words.GetId(LowerFirst(unit.text));
    if (unit.id == IStringIdMapper::INVALID_ID) unit.id = words.GetId(Lowered(unit.text));
  }
}

// Moves the connectors that end an unknown unit in front of its trailing symbols.
void SeparateLast(Units& units, const std::string& connectors) {
  for (WordUnit& unit : units) {
    if (!IsUnknown(unit)) continue;
    size_t end = unit.text.size();
    while (end > 0 && IsIn(unit.text[end - 1], connectors)) --end;
    // The connectors stood directly before the trailing symbols, so they go in front: "end.."
    // followed by "!" becomes "end" with "..!". A unit made of connectors alone ends up with empty
    // text.
    unit.trailing_symbols = unit.text.substr(end) + unit.trailing_symbols;
    unit.text.erase(end);
  }
}

// Leading and trailing apostrophes of unknown units become symbols.
void SeparateApostrophesAtEnds(Units& units) {
  Units result;
  for (WordUnit& unit : units) {
    if (IsUnknown(unit) && unit.text[0] == '\'') {
      if (unit.text == "'") {
        std::string symbols(EnglishWordSeparator::APOSTROPHE);
        symbols += unit.trailing_symbols;
        unit.trailing_symbols = std::move(symbols);
      } else {
        // The leading apostrophe becomes a symbol-only unit of its own, because symbols can only
        // follow a text: "'tis" gives "" with "'" and then "tis".
        result.push_back({std::string(), IStringIdMapper::INVALID_ID, std::string(EnglishWordSeparator::APOSTROPHE)});
      }
      unit.text.erase(0, 1);
    }
    // Tested again because erasing the leading apostrophe may have emptied the text, and back()
    // needs a character.
    if (IsUnknown(unit) && unit.text.back() == '\'') {
      unit.text.pop_back();
      unit.trailing_symbols += "'";
    }
    result.push_back(std::move(unit));
  }
  units = std::move(result);
}

// Joins an apostrophe back to the contraction ending that follows it.
void JoinContractions(Units& units) {
  static const char* const endings[] = {"s", "m", "re", "d", "st", "nd", "rd"};
  for (size_t u = 0; u + 1 < units.size(); ++u) {
    // The symbols must be exactly one apostrophe. With a blank or another symbol beside it, the
    // next unit is not treated as a contraction ending.
    if (units[u].trailing_symbols != "'") continue;
    for (const char* ending : endings) {
      if (units[u + 1].text == ending) {
        units[u + 1].text = "'" + units[u + 1].text;
        units[u].trailing_symbols.clear();
        break;
      }
    }
  }
}

// Units of the text cut at each no-connection mark, which becomes the trailing symbols of the piece
// before it.
Units SplitAtMark(const std::string& text, const std::string& mark) {
  Units units;
  if (mark.empty()) {
    units.push_back({text, IStringIdMapper::INVALID_ID, ""});
    return units;
  }
  size_t from = 0;
  for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, from)) {
    // The piece before the mark may be empty, when the text starts with the mark or two marks
    // touch; the unit then carries the mark alone.
    units.push_back({text.substr(from, at - from), IStringIdMapper::INVALID_ID, mark});
    from = at + mark.size();
  }
  if (from < text.size()) units.push_back({text.substr(from), IStringIdMapper::INVALID_ID, ""});
  return units;
}

void SetConnectableOff(StructuredText::Word& word) { word.SetAttribute(Attribute::CONNECTABLE_TO_NEXT, "off"); }

// Inserts the blank-trimmed token, without its no-connection marks, before `index`, with the attributes
// of the word being cut; a removed mark turns joining off for the new word or, when nothing is left,
// for the word before.
bool AddWord(StructuredText& text, unsigned long index, const std::string& token, bool is_mark,
             const std::string& mark) {
  std::string trimmed = token;
  // Symbols that are only blanks end up empty here, so the space between two words leaves no mark
  // word behind.
  CutBlanks(trimmed);
  bool mark_removed = false;
  if (!mark.empty()) {
    for (size_t at = trimmed.find(mark); at != std::string::npos; at = trimmed.find(mark, at)) {
      trimmed.erase(at, mark.size());
      mark_removed = true;
    }
  }
  StructuredText::DataManager& words = text.data_manager;
  if (trimmed.empty()) {
    // This is the usual path for a mark between two words. With "^^" as the mark, "a^^b" gives "a"
    // followed by the symbols "^^"; nothing is left of them, so "a" is the word that gets joining
    // turned off.
    if (mark_removed && index > 0) SetConnectableOff(words.GetWord(index - 1));
    return false;
  }
  StructuredText::Word& word = words.InsertWord(index, trimmed, is_mark, false);
  // The insertion pushes the word being cut to index + 1, which is where its attributes are read
  // from. It must therefore stay in the text until its last piece is in.
  word.CopyAttributesFrom(words.GetWord(index + 1), true);
  if (mark_removed) SetConnectableOff(word);
  return true;
}

}  // namespace

unsigned long EnglishWordSeparator::LookUpPart(const std::string& token) const {
  unsigned long id = words_.GetId(token);
  if (id == IStringIdMapper::INVALID_ID) id = words_.GetId(Lowered(token));
  // When the table has no "_OOV_" entry either, the result is whatever GetId gives for that
  // string.
  if (id == IStringIdMapper::INVALID_ID) id = words_.GetId(OOV_STR);
  return id;
}

unsigned long EnglishWordSeparator::LookUpWhole(const std::string& token, bool sentence_start) const {
  unsigned long id = words_.GetId(token);
  if (id == IStringIdMapper::INVALID_ID && !token.empty()) {
    if (sentence_start) id = words_.GetId(LowerFirst(token));
    if (id == IStringIdMapper::INVALID_ID) id = words_.GetId(Lowered(token));
  }
  if (id == IStringIdMapper::INVALID_ID) id = words_.GetId(OOV_STR);
  return id;
}

void EnglishWordSeparator::SetParts(const std::string& text, unsigned long word_id, const std::string& delimiters,
                                    StructuredText::Word& word) const {
  const StringTokenizer tokenizer(text, delimiters, true);
  const std::vector<std::string>& pieces = tokenizer.GetTokens();
  // Without a delimiter the caller's id is kept and no second lookup is made, so an id found
  // through first-letter folding is not lost.
  if (pieces.size() == 1 && pieces[0] == text) {
    word.PushBackPart(text, word_id);
    return;
  }
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (pieces[i].empty()) continue;
    word.PushBackPart(pieces[i], LookUpPart(pieces[i]));
    const std::string& run = tokenizer.GetDelimiters()[i];
    if (!run.empty()) word.PushBackPart(run, IStringIdMapper::INVALID_ID);
  }
}

unsigned long EnglishWordSeparator::InsertWord(StructuredText& text, unsigned long index, const std::string& token,
                                               unsigned long id, bool is_mark,
                                               const std::string& no_connection_mark) const {
  if (token.empty()) return index;
  // A token of symbols alone becomes a mark word even when the caller did not ask for one, and
  // gets neither id nor parts.
  if (is_mark || EraseSymbols(token, AllSymbols()).empty()) {
    return AddWord(text, index, token, true, no_connection_mark) ? index + 1 : index;
  }
  if (!AddWord(text, index, token, false, no_connection_mark)) return index;
  StructuredText::Word& word = text.data_manager.GetWord(index);
  word.word_id = id;
  // Connectors are the only delimiters here, so "ice-cream" gets the parts "ice", "-" and "cream",
  // while a table word with an apostrophe inside stays one part.
  SetParts(token, id, CONNECTORS, word);
  return index + 1;
}

unsigned long EnglishWordSeparator::CutWord(StructuredText& text, unsigned long index, bool& sentence_start) const {
  const std::string& mark = text.no_connection_mark;
  Units units = SplitAtMark(text.data_manager.GetWord(index).text, mark);
  Separate(units, SEPARATORS);
  SetWordId(units, words_);
  // Runs after the first lookup, so a table entry that ends in a dot keeps it; an unknown "end."
  // loses the dot and is looked up again two steps later.
  SeparateLast(units, CONNECTORS);
  SeparateApostrophesAtEnds(units);
  SetWordId(units, words_);
  Separate(units, SPECIAL_SYMBOLS);
  SetWordId(units, words_);
  Separate(units, APOSTROPHE);
  // Must come before the next lookup: "we're" is now "we" with "'" and "re", and joining lets the
  // table be asked for "'re" instead of "re".
  JoinContractions(units);
  SetWordId(units, words_);
  SeparateByCharacterClass(units);
  SetWordId(units, words_);
  // The cut by character class can leave new pieces that end in connectors, so they are trimmed
  // once more before the final lookup.
  SeparateLast(units, CONNECTORS);
  SetWordId(units, words_);
  for (WordUnit& unit : units) {
    if (IsUnknown(unit)) unit.id = words_.GetId(OOV_STR);
  }

  // Stays the index of the word being cut, since every insertion goes in front of it and moves it
  // up by one.
  unsigned long position = index;
  std::string token;
  unsigned long token_id = IStringIdMapper::INVALID_ID;
  std::string symbols;
  // Writes the buffered token and then the symbols after it. Symbols are held back until the next
  // token so that neighbouring runs, including those of symbol-only units, merge into one mark
  // word.
  auto flush = [&] {
    if (!token.empty()) {
      position = InsertWord(text, position, token, token_id, false, mark);
      token.clear();
      // Stays false for the rest of the text once a token has been written; leading symbols alone
      // do not change it.
      sentence_start = false;
    }
    if (!symbols.empty()) {
      if (AddWord(text, position, symbols, true, mark)) ++position;
      symbols.clear();
    }
  };
  for (const WordUnit& unit : units) {
    if (unit.text.empty()) {
      symbols += unit.trailing_symbols;
      continue;
    }
    // Writes the previous token, or just the symbols collected before the first one, before the
    // buffers take the new unit.
    flush();
    token = unit.text;
    token_id = unit.id;
    symbols += unit.trailing_symbols;
  }
  flush();
  // Removing the old word moves its successor to this position. A word that produced nothing just
  // disappears, so the loop in Analyze still gets closer to its end.
  text.data_manager.DeleteWord(position);
  return position;
}

bool EnglishWordSeparator::Analyze(StructuredText& text) const {
  bool sentence_start = true;
  unsigned long w = 0;
  while (w < text.data_manager.GetNumWords()) {
    StructuredText::Word& word = text.data_manager.GetWord(w);
    if (word.is_mark) {
      ++w;
    } else if (word.is_separated) {
      word.word_id = LookUpWhole(word.text, sentence_start);
      // A word kept whole is divided at every kind of symbol, not just at connectors, but only
      // into parts; its text stays one word.
      SetParts(word.text, word.word_id, AllSymbols(), word);
      if (!EraseSymbols(word.text, AllSymbols()).empty()) {
        sentence_start = false;
      } else {
        // Made of symbols alone, it becomes a mark and leaves the sentence start open for the next
        // word.
        word.is_mark = true;
      }
      ++w;
    } else {
      w = CutWord(text, w, sentence_start);
    }
  }
  return true;
}

}  // namespace dwsinger2
