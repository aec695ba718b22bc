#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/text/dw_structured_text.h"

namespace dwsinger2 {

class Configuration;
class IStringIdMapper;

// Rewrites the phonemes where two connectable words meet: a rule table maps the pair (last phoneme
// of the first word, first phoneme of the second) to a replacement pair; an empty replacement
// drops the phoneme. Rules are tried in the order they were configured.
class LinkingConverter {
 public:
  // One rule: the words it applies to (id 0 for any word) and its phoneme table.
  class ConversionRule {
   public:
    virtual ~ConversionRule() = default;

    // Stores the word ids and reads the table "a,b:c,d;..." ("<NULL>" in any case for an empty
    // replacement), replacing any earlier table. False for a malformed entry or a repeated (a, b).
    bool SetRule(unsigned long first_word_id, unsigned long second_word_id, const std::string& table);

    // Applies the rule to one boundary, changing only the changeable words; true when the words and
    // their edge phonemes matched.
    bool Convert(StructuredText::Word& first, bool first_changeable, StructuredText::Word& second,
                 bool second_changeable) const;

   private:
    // (last phoneme of the first word, first phoneme of the second) -> their replacements.
    using PhonemeConverter = std::map<std::pair<std::string, std::string>, std::pair<std::string, std::string>>;

    unsigned long first_word_id_ = 0;
    unsigned long second_word_id_ = 0;
    PhonemeConverter phoneme_converter_;
  };

  LinkingConverter() = default;
  virtual ~LinkingConverter() = default;

  // Replaces the rules with those of "LINKING_RULES" ("first,second:TABLE_KEY;..." where "*" is any
  // word and TABLE_KEY names the key holding the phoneme table); word names get ids from `mapper`.
  // False at the first malformed rule; the rules before it stay in force.
  bool SetConfiguration(const Configuration& configuration, IStringIdMapper& mapper);
  void Clear() { rules_.clear(); }

  // Applies the first matching rule at each boundary between a word and its connectable partner.
  // A word carrying a "pronunciation" attribute keeps its phonemes.
  bool Convert(StructuredText& text) const;

 private:
  std::vector<std::unique_ptr<ConversionRule>> rules_;
};

}  // namespace dwsinger2
