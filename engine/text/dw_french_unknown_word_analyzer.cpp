/*
 * Pronounces a spelling by running its bytes through a transducer and parsing the joined output as
 * a pronunciation string. Both Analyze forms prepare the input and hand it to AnalyzeWord, which
 * appends to the word only after decoding and parsing have succeeded. One symbol table serves
 * input and output, so it must be loaded together with the network.
 */
#include "engine/text/dw_french_unknown_word_analyzer.h"

#include <stdexcept>
#include <vector>

#include "engine/foundation/dw_buffered_input_stream.h"
#include "engine/foundation/dw_file_stream.h"
#include "engine/foundation/dw_wfst_decoder.h"
#include "engine/text/dw_french_pronunciation_string.h"

namespace dwsinger2 {

bool FrenchUnknownWordAnalyzer::LoadFromStream(IInputStream& stream) {
  network_.Clear();
  BufferedInputStream buffered(stream);
  return network_.LoadFromAsciiStream(buffered, symbols_, symbols_, true);
}

bool FrenchUnknownWordAnalyzer::Load(const char* path) {
  if (path == nullptr) throw std::logic_error("FrenchUnknownWordAnalyzer::Load() Path is null.");
  InputFile file(path, InputFile::TYPE_NONE);
  if (!file.IsValid()) return false;
  try {
    return LoadFromStream(file);
  } catch (const StreamException&) {
    // Only this path form turns a stream error into false; callers of LoadFromStream have to catch
    // it themselves.
    return false;
  }
}

bool FrenchUnknownWordAnalyzer::Analyze(std::string spelling, const StringConverter& lower, bool liaison,
                                        StructuredText::Word& word) const {
  return Analyze(std::move(spelling), lower, liaison, DEFAULT_SEARCH_WIDTH, word);
}

bool FrenchUnknownWordAnalyzer::Analyze(std::string spelling, const StringConverter& lower, bool liaison,
                                        unsigned long width, StructuredText::Word& word) const {
  std::string input = lower.Convert(spelling);
  // The marker is added after lowering, so the converter never sees it. With liaison "petit"
  // becomes "petit<l>", decoded as eight separate bytes.
  if (liaison) input += LIAISON_MARKER;
  return AnalyzeWord(std::move(input), width, word);
}

bool FrenchUnknownWordAnalyzer::AnalyzeWord(std::string input, unsigned long width, StructuredText::Word& word) const {
  WfstDecoder decoder(network_);
  decoder.SetPolicy(WfstDecoder::MINIMIZE_SCORE);
  decoder.SetSearchBandWidth(width);
  for (char byte : input) {
    // Symbols are looked up per byte, so a letter such as "é", two bytes in UTF-8, needs a symbol
    // for each of them.
    const unsigned long id = symbols_.GetId(std::string(1, byte));
    if (id == IStringIdMapper::INVALID_ID || !decoder.Decode(id)) return false;
  }
  if (!decoder.Finish() || decoder.GetNumHypothesis() == 0) return false;
  std::vector<unsigned long> outputs;
  decoder.GetResult(0, outputs);
  std::string pronunciation;
  // Joining comes before parsing because the delimiters are part of the output, and a phoneme may
  // be spread over several output symbols.
  for (unsigned long id : outputs) pronunciation += symbols_.GetString(id);

  std::vector<std::vector<std::string>> syllables;
  // An empty output parses as no syllables, so the call succeeds and adds nothing.
  if (!ParsePronunciationString(pronunciation, syllables)) return false;
  for (const std::vector<std::string>& symbols : syllables) {
    StructuredText::Syllable& syllable = word.syllables.emplace_back();
    for (const std::string& symbol : symbols) syllable.phonemes.emplace_back(symbol, StructuredText::Phoneme::TYPE_UNKNOWN);
  }
  return true;
}

IInputStream& FrenchUnknownWordAnalyzer::FromStream(IInputStream& stream) {
  network_.Clear();
  return stream >> symbols_ >> network_;
}

IOutputStream& FrenchUnknownWordAnalyzer::ToStream(IOutputStream& stream) const {
  return stream << symbols_ << network_;
}

}  // namespace dwsinger2
