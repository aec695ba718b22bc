/*
 * Turns a structured text into tagged markup by walking its words once in index order. For each
 * requested phrase kind, every word is asked whether a phrase ends there, and the closing and
 * opening tags follow from that answer. With both flags set, linguistic phrases are the outer
 * elements and acoustic phrases the inner ones.
 */
#include "datalib/dw_structured_text_writer.h"

#include <string>
#include <vector>

namespace dwsynthesisdata {

namespace {

using dwsinger2::StructuredText;
using PhraseList = StructuredText::DataManager::PhraseList;

void WriteAttributes(std::ostream& out, const StructuredText::AttributeData& element) {
  std::vector<std::string> names;
  std::vector<std::string> values;
  element.GetAttributes(names, &values);
  for (std::size_t i = 0; i < names.size(); ++i) {
    // An attribute without a name would print as a bare equals sign and value, so it is dropped
    // too.
    if (names[i].empty() || names[i][0] == '_') continue;
    out << ' ' << names[i] << "=\"" << values[i] << '"';
  }
}

void OpenPhrase(std::ostream& out, const StructuredText::DataManager& manager, unsigned long word,
                PhraseList list) {
  const bool linguistic = list == StructuredText::DataManager::LINGUISTIC_PHRASES;
  const unsigned long phrase = manager.GetPhraseIndexFromWordIndex(word, list);
  out << (linguistic ? "<linguistic_phrase" : "<acoustic_phrase");
  WriteAttributes(out, linguistic ? manager.GetLinguisticPhrase(phrase) : manager.GetAcousticPhrase(phrase));
  out << '>';
}

}  // namespace

std::ostream& StructuredTextWriter::ToAsciiStream(std::ostream& out) const {
  const StructuredText::DataManager& manager = text_.data_manager;
  const unsigned long words = manager.GetNumWords();
  // OpenPhrase asks for the phrase of word 0, which an empty text does not have.
  if (words == 0) return out;
  const bool linguistic = (flags_ & LINGUISTIC_PHRASE) != 0;
  const bool acoustic = (flags_ & ACOUSTIC_PHRASE) != 0;
  if (linguistic) OpenPhrase(out, manager, 0, StructuredText::DataManager::LINGUISTIC_PHRASES);
  if (acoustic) OpenPhrase(out, manager, 0, StructuredText::DataManager::ACOUSTIC_PHRASES);
  for (unsigned long i = 0; i < words; ++i) {
    const StructuredText::Word& word = manager.GetWord(i);
    out << "<word";
    WriteAttributes(out, word);
    out << '>' << word.text << "</word>";
    const bool ends_acoustic = acoustic && manager.IsEndOfPhrase(i, StructuredText::DataManager::ACOUSTIC_PHRASES);
    const bool ends_linguistic =
        linguistic && manager.IsEndOfPhrase(i, StructuredText::DataManager::LINGUISTIC_PHRASES);
    // The inner element closes before the outer one; below, the outer one reopens first.
    if (ends_acoustic) out << "</acoustic_phrase>";
    if (ends_linguistic) out << "</linguistic_phrase>";
    // Nothing reopens after the last word. With three words and a phrase ending at word 1, the
    // next phrase opens for word 2; at i = 2 the test 3 < 3 fails.
    if (i + 1 < words) {
      if (ends_linguistic) OpenPhrase(out, manager, i + 1, StructuredText::DataManager::LINGUISTIC_PHRASES);
      if (ends_acoustic) OpenPhrase(out, manager, i + 1, StructuredText::DataManager::ACOUSTIC_PHRASES);
    }
  }
  return out;
}

}  // namespace dwsynthesisdata
