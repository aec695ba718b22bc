/*
 * Adjusts the phonemes on both sides of a word boundary according to configured rules.
 * SetConfiguration parses the rule list, fetches each rule's phoneme table from the same
 * configuration and stores the finished rules in order. Convert then walks the words from left to
 * right, finds the partner each word may link to and lets the first matching rule rewrite the two
 * edges. Because changes are made in place, a later boundary sees the phonemes that an earlier one
 * left behind.
 */
#include "engine/text/dw_linking_converter.h"

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_string_id_mapper.h"
#include "engine/foundation/dw_string_tokenizer.h"
#include "engine/foundation/dw_string_utils.h"
#include "engine/text/dw_text_attribute.h"

namespace dwsinger2 {

namespace {

using Word = StructuredText::Word;

const char* const kRulesKey = "LINKING_RULES";

// Splits `text` at every `delimiter` (runs not merged); false unless it gives exactly two parts.
bool SplitInTwo(const std::string& text, const char* delimiter, std::string& left, std::string& right) {
  std::vector<std::string> parts;
  StringTokenizer(text, delimiter, false, &parts);
  if (parts.size() != 2) return false;
  left = parts[0];
  right = parts[1];
  return true;
}

// Splits and trims a "x,y" pair.
bool ReadNamePair(const std::string& text, std::string& first, std::string& second) {
  if (!SplitInTwo(text, ",", first, second)) return false;
  CutBlanks(first);
  CutBlanks(second);
  return true;
}

std::string ReadPhoneme(std::string symbol) {
  // Only a symbol starting with '<' can be the null marker. Any other symbol, and any other one in
  // angle brackets, is returned with its case untouched.
  if (symbol.empty() || symbol.front() != '<') return symbol;
  std::string lowered = symbol;
  ToLower(lowered);
  return lowered == "<null>" ? std::string() : symbol;
}

// For a compound, the part that touches the boundary decides, so a rule for a single word also
// applies where that word ends or begins a compound.
unsigned long EdgeId(const Word& word, bool last_part) {
  if (word.parts.empty()) return word.word_id;
  return last_part ? word.parts.back().id : word.parts.front().id;
}

// Gives the phoneme at one edge of a word a new symbol, or removes it when `replacement` is empty:
// the phoneme alone when its syllable has others, else the syllable when the word has others.
// A word's only phoneme is never removed.
void RewriteEdge(Word& word, bool last_edge, const std::string& replacement) {
  // Needs a phoneme at the chosen edge; ConversionRule::Convert has checked both edges before it
  // calls this.
  auto& syllables = word.syllables;
  StructuredText::Syllable& syllable = last_edge ? syllables.back() : syllables.front();
  auto& phonemes = syllable.phonemes;
  if (!replacement.empty()) {
    (last_edge ? phonemes.back() : phonemes.front()).phoneme = replacement;
  } else if (phonemes.size() >= 2) {
    phonemes.erase(last_edge ? phonemes.end() - 1 : phonemes.begin());
  } else if (syllables.size() >= 2) {
    syllables.erase(last_edge ? syllables.end() - 1 : syllables.begin());
  }
}

}  // namespace

bool LinkingConverter::ConversionRule::SetRule(unsigned long first_word_id, unsigned long second_word_id,
                                               const std::string& table) {
  first_word_id_ = first_word_id;
  second_word_id_ = second_word_id;
  phoneme_converter_.clear();
  std::vector<std::string> entries;
  StringTokenizer(table, ";", false, &entries);
  for (const std::string& entry : entries) {
    std::string from;
    std::string to;
    std::string a, b, c, d;
    if (!SplitInTwo(entry, ":", from, to) || !ReadNamePair(from, a, b) || !ReadNamePair(to, c, d)) return false;
    a = ReadPhoneme(a);
    b = ReadPhoneme(b);
    // The left side must name two real phonemes, so "<NULL>" is accepted only among the
    // replacements. For example, "a,b:c,<NULL>" turns a final "a" before "b" into "c" and drops
    // the "b", unless "b" is the second word's only phoneme.
    if (a.empty() || b.empty()) return false;
    // emplace does not overwrite, so a repeated pair is reported as a failure and does not replace
    // the first one.
    if (!phoneme_converter_.emplace(std::pair(a, b), std::pair(ReadPhoneme(c), ReadPhoneme(d))).second) return false;
  }
  return true;
}

bool LinkingConverter::ConversionRule::Convert(Word& first, bool first_changeable, Word& second,
                                               bool second_changeable) const {
  // Id 0 skips the comparison, which is how "*" matches any word.
  if (first_word_id_ != 0 && first_word_id_ != EdgeId(first, true)) return false;
  if (second_word_id_ != 0 && second_word_id_ != EdgeId(second, false)) return false;
  const StructuredText::Phoneme* last = StructuredText::GetLastPhoneme(first);
  const StructuredText::Phoneme* next = StructuredText::GetFirstPhoneme(second);
  if (last == nullptr || next == nullptr) return false;
  const auto found = phoneme_converter_.find({last->phoneme, next->phoneme});
  if (found == phoneme_converter_.end()) return false;
  const auto& [new_last, new_next] = found->second;
  // The replacements are references into the table, so they outlive the edit, while `last` and
  // `next` may dangle after it. A match counts even if neither word may change, and it then keeps
  // later rules from being tried.
  if (first_changeable) RewriteEdge(first, true, new_last);
  if (second_changeable) RewriteEdge(second, false, new_next);
  return true;
}

bool LinkingConverter::SetConfiguration(const Configuration& configuration, IStringIdMapper& mapper) {
  Clear();
  std::vector<std::string> rule_texts;
  StringTokenizer(configuration.Get(kRulesKey), ";", false, &rule_texts);
  for (const std::string& rule_text : rule_texts) {
    std::string words;
    std::string table_key;
    std::string first;
    std::string second;
    if (!SplitInTwo(rule_text, ":", words, table_key) || !ReadNamePair(words, first, second)) return false;
    if (first.empty() || second.empty()) return false;
    // Add is used for the lookup, so a rule may name a word that had no id before.
    const unsigned long first_id = first == "*" ? 0 : mapper.Add(first);
    const unsigned long second_id = second == "*" ? 0 : mapper.Add(second);
    const std::string table = configuration.Get(table_key);
    if (table.empty()) return false;
    auto rule = std::make_unique<ConversionRule>();
    // A rule joins the list only once its whole table has been read, so a half-read table never
    // takes effect.
    if (!rule->SetRule(first_id, second_id, table)) return false;
    rules_.push_back(std::move(rule));
  }
  return true;
}

bool LinkingConverter::Convert(StructuredText& text) const {
  const unsigned long count = text.data_manager.GetNumWords();
  // Written as `i + 1 < count` because `count - 1` would wrap around for a text without words. The
  // last word has no partner ahead.
  for (unsigned long i = 0; i + 1 < count; ++i) {
    Word& word = text.data_manager.GetWord(i);
    if (word.is_mark) continue;
    Word* partner = text.FindConnectableWordForward(i);
    if (partner == nullptr) continue;
    const bool word_changeable = word.GetAttribute(Attribute::PRONUNCIATION) == nullptr;
    const bool partner_changeable = partner->GetAttribute(Attribute::PRONUNCIATION) == nullptr;
    for (const auto& rule : rules_) {
      if (rule->Convert(word, word_changeable, *partner, partner_changeable)) break;
    }
  }
  return true;
}

}  // namespace dwsinger2
