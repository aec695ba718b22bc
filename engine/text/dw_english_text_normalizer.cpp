/*
 * Turns the digits in each word of an English text into words and squeezes runs of blanks. Analyze
 * copies a word byte by byte until it meets a digit, then hands that position to ReadNumber, which
 * tries shorter and shorter pieces with NormalizeNumberString and reports how many bytes its
 * answer covers. The ids fed to the decoder and read back from it come from the two symbol tables,
 * so tables and network must come from the same load; they are cleared and streamed together for
 * that reason.
 */
#include "engine/text/dw_english_text_normalizer.h"

#include <stdexcept>
#include <vector>

#include "engine/foundation/dw_buffered_input_stream.h"
#include "engine/foundation/dw_file_stream.h"
#include "engine/foundation/dw_string_utils.h"
#include "engine/foundation/dw_wfst_decoder.h"

namespace dwsinger2 {
namespace {

// The token from `position` to the next blank or the end.
size_t WholeTokenLength(const std::string& text, size_t position) {
  size_t end = position;
  while (end < text.size() && !IsBlank(text[end])) ++end;
  return end - position;
}

// Digits, and every '.' or ',' that a digit follows, from `position`.
size_t SeparatedNumberLength(const std::string& text, size_t position) {
  size_t end = position;
  while (end < text.size()) {
    const char ch = text[end];
    // In "1,234." this counts 5 bytes: the comma has a digit after it, the final '.' has none and
    // stays in the text as punctuation. The size test must come before the look at the next byte.
    const bool separator = (ch == '.' || ch == ',') && end + 1 < text.size() && IsNumber(text[end + 1]);
    if (!IsNumber(ch) && !separator) break;
    ++end;
  }
  return end - position;
}

size_t DigitRunLength(const std::string& text, size_t position) {
  size_t end = position;
  while (end < text.size() && IsNumber(text[end])) ++end;
  return end - position;
}

}  // namespace

void EnglishTextNormalizer::Clear() {
  network_.Clear();
  input_symbols_.Clear();
  output_symbols_.Clear();
}

bool EnglishTextNormalizer::Load(const char* path) {
  if (path == nullptr) throw std::logic_error("EnglishTextNormalizer::Load() nullptr");
  InputFile file(path, InputFile::TYPE_NONE);
  if (!file.IsValid()) return false;
  BufferedInputStream stream(file);
  try {
    return network_.LoadFromAsciiStream(stream, input_symbols_, output_symbols_, false);
  } catch (const StreamException&) {
    return false;
  }
}

bool EnglishTextNormalizer::NormalizeNumberString(const std::string& token, std::string& reading) const {
  WfstDecoder decoder(network_);
  for (char ch : token) {
    const unsigned long id = input_symbols_.GetId(std::string(1, ch));
    if (id == IStringIdMapper::INVALID_ID || !decoder.Decode(id)) return false;
  }
  if (!decoder.Finish() || decoder.GetNumHypothesis() == 0) return false;
  std::vector<unsigned long> ids;
  decoder.GetResult(0, ids);
  std::string words;
  for (unsigned long id : ids) {
    if (!words.empty()) words += ' ';
    words += output_symbols_.GetString(id);
  }
  reading = words;
  return true;
}

std::string EnglishTextNormalizer::ReadNumber(const std::string& text, size_t position, size_t& consumed) const {
  const size_t separated = SeparatedNumberLength(text, position);
  std::string reading;
  // Longest piece first: for "3.5kg" the tries are "3.5kg", "3.5" and "3". Since `position` is at
  // a digit, no length is 0, so the caller's loop moves on each time.
  for (size_t length : {WholeTokenLength(text, position), separated, DigitRunLength(text, position)}) {
    if (NormalizeNumberString(text.substr(position, length), reading)) {
      consumed = length;
      return reading;
    }
  }
  // Digit by digit; a byte without reading leaves the number as written.
  consumed = separated;
  const std::string number = text.substr(position, separated);
  std::string joined;
  for (char ch : number) {
    // Separators go through here too, so "1,234" comes back unchanged unless the transducer also
    // reads a lone ','.
    if (!NormalizeNumberString(std::string(1, ch), reading)) return number;
    if (!joined.empty()) joined += ' ';
    joined += reading;
  }
  return joined;
}

bool EnglishTextNormalizer::Analyze(StructuredText& text) const {
  StructuredText::DataManager& words = text.data_manager;
  for (unsigned long w = 0; w < words.GetNumWords(); ++w) {
    StructuredText::Word& word = words.GetWord(w);
    // A reference to the text being replaced, so the result is gathered in `output` and assigned
    // only after the loop.
    const std::string& source = word.text;
    std::string output;
    bool after_blank = false;  // the last byte written is the space of a blank run
    size_t i = 0;
    while (i < source.size()) {
      const char ch = source[i];
      if (IsBlank(ch)) {
        if (!after_blank) output += ' ';
        after_blank = true;
        ++i;
      } else if (!IsNumber(ch)) {
        output += ch;
        after_blank = false;
        ++i;
      } else {
        // Parts a number from what precedes it: "B2" becomes "B", a space and the reading of "2".
        // After a blank run the space is already there.
        if (!after_blank) output += ' ';
        size_t consumed = 0;
        output += ReadNumber(source, i, consumed);
        i += consumed;
        after_blank = false;
      }
    }
    word.text = output;
    word.parts.clear();
  }
  return true;
}

IInputStream& EnglishTextNormalizer::FromStream(IInputStream& stream) {
  Clear();
  stream >> input_symbols_ >> output_symbols_ >> network_;
  return stream;
}

IOutputStream& EnglishTextNormalizer::ToStream(IOutputStream& stream) const {
  stream << input_symbols_ << output_symbols_ << network_;
  return stream;
}

}  // namespace dwsinger2
