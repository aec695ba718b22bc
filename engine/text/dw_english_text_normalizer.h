#pragma once

#include <string>

#include "engine/foundation/dw_stream.h"
#include "engine/foundation/dw_string_id_tree.h"
#include "engine/foundation/dw_wfst_network.h"
#include "engine/text/dw_structured_text.h"

namespace dwsinger2 {

// Rewrites the words of an English text: every number written in digits becomes its reading from a
// number transducer (one character in, words out), and every run of blanks becomes one space.
class EnglishTextNormalizer : public IStreamReadable, public IStreamWritable {
 public:
  EnglishTextNormalizer() = default;
  ~EnglishTextNormalizer() override { Clear(); }

  void Clear();
  // Reads the transducer text; the symbols join the two tables. Throws std::logic_error for a null path;
  // false when the file does not open or the text is refused.
  bool Load(const char* path);

  // The reading of one token: its bytes fed one by one, the best complete path's words joined with spaces.
  // False, with `reading` untouched, when a byte is no input symbol or no path reads the whole token.
  bool NormalizeNumberString(const std::string& token, std::string& reading) const;
  // Normalises every word, marks included, and empties its parts; always true.
  bool Analyze(StructuredText& text) const;

  // The input table, the output table, then the transducer.
  IInputStream& FromStream(IInputStream& stream) override;
  IOutputStream& ToStream(IOutputStream& stream) const override;

 private:
  // The reading of the number at `position` of `text`; sets `consumed` to the bytes it stands for.
  std::string ReadNumber(const std::string& text, size_t position, size_t& consumed) const;

  WfstNetwork network_;
  StringIdTree input_symbols_;
  StringIdTree output_symbols_;
};

}  // namespace dwsinger2
