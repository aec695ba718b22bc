/*
 * Turns each unseparated word of a text into spoken words and mark words by cutting it in finer
 * and finer steps, with id lookups between the cuts. The steps share a list of units, each a text
 * plus the separators behind it. A unit that gains an id is closed to later cuts, so the order of
 * the steps decides whether a listed spelling with a symbol inside survives whole. Analyze runs
 * the steps, gives unknown leftovers the OOV_STR id, inserts the results in front of the input
 * word and then deletes that word.
 */
#include "engine/text/dw_french_word_separator.h"

#include <algorithm>
#include <cstring>

#include "engine/foundation/dw_string_tokenizer.h"
#include "engine/foundation/dw_string_utils.h"
#include "engine/text/dw_text_utils.h"

namespace dwsinger2 {

namespace {

// A unit is open only while it has text but no id. Units that hold nothing but separators
// therefore pass through all steps unchanged.
bool ToBeProcessed(const FrenchWordSeparator::WordUnit& unit) {
  return unit.word_id == IStringIdMapper::INVALID_ID && !unit.text.empty();
}

bool Contains(const std::string& set, char ch) { return set.find(ch) != std::string::npos; }

}  // namespace

std::size_t FrenchWordSeparator::CharSize(const std::string& s, std::size_t pos) const {
  // The lead byte alone gives the length, so a character cut off at the end of the text is capped
  // to the bytes that remain.
  return std::min(char_range_.GetCharSize(static_cast<unsigned char>(s[pos])), s.size() - pos);
}

bool FrenchWordSeparator::IsFrenchChar(const char* character, std::size_t size) const {
  if (size == 1) return IsAlphabet(character[0]) || IsNumber(character[0]);
  const std::string text(character, size);
  return std::find(multibyte_chars_->begin(), multibyte_chars_->end(), text) != multibyte_chars_->end();
}

unsigned long FrenchWordSeparator::FindWordId(const std::string& s) const {
  const unsigned long id = words_->GetId(s);
  if (id != IStringIdMapper::INVALID_ID) return id;
  return words_->GetId(lower_->Convert(s));
}

// Each pass takes one run without delimiters plus the delimiters behind it. With
// BLANKS_AND_PUNCTUATIONS, "(bonjour, monde" becomes {"", "("}, {"bonjour", ", "} and {"monde",
// ""}: a leading delimiter yields a unit with empty text.
void FrenchWordSeparator::Separate(WordUnits& units, const std::string& delimiters) const {
  WordUnits result;
  for (WordUnit& unit : units) {
    if (!ToBeProcessed(unit)) {
      result.push_back(std::move(unit));
      continue;
    }
    const std::string& text = unit.text;
    for (std::size_t pos = 0; pos < text.size();) {
      std::size_t end = pos;
      while (end < text.size() && !Contains(delimiters, text[end])) ++end;
      std::size_t run_end = end;
      while (run_end < text.size() && Contains(delimiters, text[run_end])) ++run_end;
      result.push_back({text.substr(pos, end - pos), IStringIdMapper::INVALID_ID, text.substr(end, run_end - end)});
      pos = run_end;
    }
    // Separators the unit already had belong behind its last piece. An open unit has text, so the
    // loop has pushed at least one piece and back() exists.
    result.back().trailing_separators += unit.trailing_separators;
  }
  units = std::move(result);
}

void FrenchWordSeparator::SetWordId(WordUnits& units) const {
  for (std::size_t i = 0; i < units.size(); ++i) {
    WordUnit& unit = units[i];
    if (!ToBeProcessed(unit)) continue;
    unit.word_id = words_->GetId(unit.text);
    if (unit.word_id != IStringIdMapper::INVALID_ID) continue;
    // Later units get two lookups, as spelled and then fully lowered. The first unit gets one more
    // in between, with only its first character lowered, so an entry with capitals further on can
    // still match.
    if (i != 0) {
      unit.word_id = words_->GetId(lower_->Convert(unit.text));
      continue;
    }
    // The sentence's first unit may owe its capital to its place alone.
    const std::size_t size = CharSize(unit.text, 0);
    std::string first = unit.text.substr(0, size);
    if (size == 1) {
      ToLower(first);
    } else {
      first = lower_->Convert(first);
    }
    const std::string lowered_first = first + unit.text.substr(size);
    unit.word_id = words_->GetId(lowered_first);
    if (unit.word_id == IStringIdMapper::INVALID_ID) unit.word_id = words_->GetId(lower_->Convert(lowered_first));
  }
}

void FrenchWordSeparator::SeparateLast(WordUnits& units, const std::string& characters) const {
  if (units.empty() || !ToBeProcessed(units.back())) return;
  WordUnit& unit = units.back();
  // Walks back over the trailing characters and moves them, in order, to the front of the
  // separators. A text made only of such characters ends up empty and is then closed to the later
  // steps.
  std::size_t end = unit.text.size();
  while (end > 0 && Contains(characters, unit.text[end - 1])) --end;
  unit.trailing_separators.insert(0, unit.text.substr(end));
  unit.text.erase(end);
}

void FrenchWordSeparator::RemoveQuotations(WordUnits& units) const {
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (!ToBeProcessed(units[i])) continue;
    if (units[i].text.front() == '\'') {
      if (units[i].text == "'") {
        units[i].trailing_separators.insert(0, "'");
      } else {
        // The opening quote becomes a unit of its own in front, because a unit can only hold
        // separators behind its text. The index then moves on so that the code below works on the
        // word again and not on the new unit.
        units.insert(units.begin() + static_cast<std::ptrdiff_t>(i), WordUnit{"", IStringIdMapper::INVALID_ID, "'"});
        ++i;
      }
      units[i].text.erase(0, 1);
    }
    WordUnit& unit = units[i];
    if (!unit.text.empty() && unit.text.back() == '\'') {
      unit.trailing_separators += "'";
      unit.text.pop_back();
    }
  }
}

void FrenchWordSeparator::SeparateAll(WordUnits& units) const {
  WordUnits result;
  for (WordUnit& unit : units) {
    if (!ToBeProcessed(unit)) {
      result.push_back(std::move(unit));
      continue;
    }
    WordUnit piece;
    for (std::size_t pos = 0; pos < unit.text.size();) {
      const std::size_t size = CharSize(unit.text, pos);
      const char* character = unit.text.data() + pos;
      // Connection symbols stay in the text here, so a compound remains one unit; InsertWord later
      // splits it into parts. Other characters that are not French go to the separators.
      if (IsFrenchChar(character, size) || (size == 1 && Contains(CONNECTION_SYMBOLS, *character))) {
        // A text character after separators starts a new piece. Separators at the very start
        // therefore form a piece with empty text.
        if (!piece.trailing_separators.empty()) {
          result.push_back(std::move(piece));
          piece = WordUnit();
        }
        piece.text.append(character, size);
      } else {
        piece.trailing_separators.append(character, size);
      }
      pos += size;
    }
    if (!piece.text.empty() || !piece.trailing_separators.empty()) result.push_back(std::move(piece));
    result.back().trailing_separators += unit.trailing_separators;
  }
  units = std::move(result);
}

unsigned long FrenchWordSeparator::InsertMarkWord(StructuredText& text, unsigned long index,
                                                  const std::string& s) const {
  // The insertion pushes the input word to `index` + 1, and its attributes are copied from there.
  // The returned index points at the input word again, ready for the next insertion.
  StructuredText::Word& word = text.data_manager.InsertWord(index, s, true, false);
  word.CopyAttributesFrom(text.data_manager.GetWord(index + 1), true);
  return index + 1;
}

unsigned long FrenchWordSeparator::InsertWord(StructuredText& text, unsigned long index, const std::string& s,
                                              unsigned long word_id, bool is_mark) const {
  if (s.empty()) return index;
  if (is_mark) return InsertMarkWord(text, index, s);
  const std::string separators = std::string(CONNECTION_SYMBOLS) + BLANKS_AND_PUNCTUATIONS + OTHER_SYMBOLS;
  // A text without a single word character is inserted as a mark even when the caller asked for a
  // spoken word.
  if (s.find_first_not_of(separators) == std::string::npos) return InsertMarkWord(text, index, s);

  StructuredText::Word& word = text.data_manager.InsertWord(index, s, false, false);
  word.CopyAttributesFrom(text.data_manager.GetWord(index + 1), true);
  word.word_id = word_id;
  const StringTokenizer tokenizer(s, CONNECTION_SYMBOLS, true);
  const std::vector<std::string>& tokens = tokenizer.GetTokens();
  // Without a connection symbol the word is its own single part and shares the word id.
  if (tokens.size() == 1 && tokens[0] == s) {
    word.PushBackPart(s, word_id);
    return index + 1;
  }
  const unsigned long oov_id = words_->GetId(OOV_STR);
  // A compound keeps the id of the whole on the word, while each token is looked up by itself and
  // falls back to the OOV_STR id. The symbols between the tokens become parts without an id.
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].empty()) continue;
    const unsigned long id = FindWordId(tokens[i]);
    word.PushBackPart(tokens[i], id != IStringIdMapper::INVALID_ID ? id : oov_id);
    const std::string& delimiter = tokenizer.GetDelimiters()[i];
    if (!delimiter.empty()) word.PushBackPart(delimiter, IStringIdMapper::INVALID_ID);
  }
  return index + 1;
}

bool FrenchWordSeparator::Analyze(StructuredText& text) const {
  const unsigned long oov_id = words_->GetId(OOV_STR);
  for (unsigned long index = 0; index < text.data_manager.GetNumWords();) {
    const StructuredText::Word& input = text.data_manager.GetWord(index);
    if (input.is_mark || input.is_separated) {
      ++index;
      continue;
    }
    WordUnits units{{input.text, IStringIdMapper::INVALID_ID, ""}};
    // The lookup after each cut protects listed spellings from the next one: if "km/h" has an
    // entry, it gets its id before OTHER_SYMBOLS would cut at the slash. Moving a cut ahead of its
    // lookup would break such entries apart.
    Separate(units, BLANKS_AND_PUNCTUATIONS);
    SetWordId(units);
    SeparateLast(units, CONNECTION_SYMBOLS);
    RemoveQuotations(units);
    SetWordId(units);
    Separate(units, OTHER_SYMBOLS);
    SetWordId(units);
    SeparateAll(units);
    SetWordId(units);
    SeparateLast(units, CONNECTION_SYMBOLS);
    SetWordId(units);
    for (WordUnit& unit : units) {
      if (ToBeProcessed(unit)) unit.word_id = oov_id;
    }

    // Text and separators are held back until the next unit with text arrives, so separators of
    // neighbouring units without text join into one mark word. "(bonjour, monde" is inserted as
    // "(", "bonjour", ", " and "monde".
    std::string pending_text;
    unsigned long pending_id = IStringIdMapper::INVALID_ID;
    std::string pending_separators;
    for (const WordUnit& unit : units) {
      if (!unit.text.empty()) {
        index = InsertWord(text, index, pending_text, pending_id, false);
        index = InsertWord(text, index, pending_separators, IStringIdMapper::INVALID_ID, true);
        pending_separators.clear();
        pending_text = unit.text;
        pending_id = unit.word_id;
      }
      pending_separators += unit.trailing_separators;
    }
    index = InsertWord(text, index, pending_text, pending_id, false);
    index = InsertWord(text, index, pending_separators, IStringIdMapper::INVALID_ID, true);
    // The input word goes last: the insertions copy its attributes, and it keeps its phrases alive
    // until the new words have joined them. `index` then stands at the following word, so the new
    // words are not analysed again. An empty input word is simply removed.
    text.data_manager.DeleteWord(index);
  }
  return true;
}

}  // namespace dwsinger2
