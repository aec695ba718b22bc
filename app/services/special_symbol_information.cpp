/*
 * Translates between the identifiers under which singing expressions are stored and their English
 * labels, in both directions, over one constant table. Each lookup scans that table from the start
 * and reports a miss with an empty value instead of an error.
 */
#include "app/services/special_symbol_information.h"

#include "app/document/singer_tags.h"

const std::vector<SpecialSymbolInformation::Pair>& SpecialSymbolInformation::Pairs() {
  // A local static is built on the first call, so the table does not depend on the order in which
  // globals of different files are initialised.
  static const std::vector<Pair> pairs{
      {ATTRIBUTE_SPECIAL_SYMBOL_BREATHY, "Breathy"},
      {ATTRIBUTE_SPECIAL_SYMBOL_EDGE_VOICE, "Edge voice"},
      {ATTRIBUTE_SPECIAL_SYMBOL_EXHALE, "Exhale"},
      {ATTRIBUTE_SPECIAL_SYMBOL_FALSETTO, "Falsetto"},
      {ATTRIBUTE_SPECIAL_SYMBOL_HEAD_FALL, "Head fall"},
      {ATTRIBUTE_SPECIAL_SYMBOL_PITCH_FLIP_UP, "Pitch flip up"},
      {ATTRIBUTE_SPECIAL_SYMBOL_RASPY, "Raspy"},
      {ATTRIBUTE_SPECIAL_SYMBOL_ROLLED_RS, "Rolled Rs"},
      {ATTRIBUTE_SPECIAL_SYMBOL_SHAKEY, "Shakey"},
      {ATTRIBUTE_SPECIAL_SYMBOL_SOFT, "Soft"},
      {ATTRIBUTE_SPECIAL_SYMBOL_STRAINED, "Strained"},
      {ATTRIBUTE_SPECIAL_SYMBOL_TAIL_FALL, "Tail fall"},
      {ATTRIBUTE_SPECIAL_SYMBOL_WEARY, "Weary"},
      {ATTRIBUTE_SPECIAL_SYMBOL_WHISPER, "Whisper"},
  };
  return pairs;
}

std::vector<SpecialSymbolInformation::Pair> SpecialSymbolInformation::GetSpecialSymbolPairList() { return Pairs(); }

juce::String SpecialSymbolInformation::LabelOf(const juce::Identifier& identifier) {
  for (const Pair& pair : Pairs())
    if (pair.first == identifier) return pair.second;
  return {};
}

juce::Identifier SpecialSymbolInformation::IdentifierOf(const juce::String& label) {
  for (const Pair& pair : Pairs())
    if (pair.second == label) return pair.first;
  // This identifier fails isValid(), which callers must test before using it as a property name.
  return {};
}
