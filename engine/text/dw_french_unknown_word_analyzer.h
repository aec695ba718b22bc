#pragma once

#include <string>

#include "engine/foundation/dw_stream.h"
#include "engine/foundation/dw_string_converter.h"
#include "engine/foundation/dw_string_id_tree.h"
#include "engine/foundation/dw_wfst_network.h"
#include "engine/text/dw_structured_text.h"

namespace dwsinger2 {

// Pronounces spellings that no dictionary knows: a letter-to-sound transducer reads the lowered spelling
// byte by byte and writes a pronunciation string ("p,a|p,a") whose phonemes are appended to the word.
class FrenchUnknownWordAnalyzer : public IStreamReadable, public IStreamWritable {
 public:
  // Appended to the spelling when the word is pronounced with liaison.
  static constexpr const char* LIAISON_MARKER = "<l>";
  static constexpr unsigned long DEFAULT_SEARCH_WIDTH = 100;

  FrenchUnknownWordAnalyzer() = default;
  ~FrenchUnknownWordAnalyzer() override { Clear(); }

  // Reads the transducer text; its input and output symbols share the symbol table.
  bool LoadFromStream(IInputStream& stream);
  // Throws std::logic_error for a null path.
  bool Load(const char* path);
  // Empties the transducer; the symbol table keeps its entries.
  void Clear() { network_.Clear(); }

  bool Analyze(std::string spelling, const StringConverter& lower, bool liaison, StructuredText::Word& word) const;
  bool Analyze(std::string spelling, const StringConverter& lower, bool liaison, unsigned long width,
               StructuredText::Word& word) const;
  // Decodes `input` and appends its syllables. False, leaving the word untouched, for a byte without a
  // symbol, a transducer that accepts no path, or an output with an empty phoneme symbol.
  bool AnalyzeWord(std::string input, unsigned long width, StructuredText::Word& word) const;

  // The symbol table, then the transducer.
  IInputStream& FromStream(IInputStream& stream) override;
  IOutputStream& ToStream(IOutputStream& stream) const override;

 private:
  WfstNetwork network_;
  StringIdTree symbols_;
};

}  // namespace dwsinger2
