/*
 * Parses an n-gram file into the caller's table: the header fills the two id maps, the maps set
 * the size of the table, and the text or binary body fills in the values. The order is fixed,
 * since the table is sized from ids known only once both vocabulary lines are read, and the binary
 * body walks the id lists those lines leave behind. FromStream runs the steps and empties the
 * table if one of them throws.
 */
#include "engine/text/dw_cstr_ngram_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>
#include <sstream>
#include <stdexcept>

#include "engine/foundation/dw_buffered_input_stream.h"
#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_file_stream.h"
#include "engine/foundation/dw_stream_tokenizer.h"
#include "engine/foundation/dw_string_tokenizer.h"

namespace dwsinger2 {

namespace {

const char* const INVALID_FORMAT = "Invalid file format (n-gram).";
const char* const NO_TOKEN = "Failed to get next token.";

const std::string& NextToken(StreamTokenizer& tokenizer) {
  if (!tokenizer.NextToken()) throw StreamException(NO_TOKEN);
  return tokenizer.GetToken();
}

// Reads the next vocabulary line, adding its words to `mapper` and their ids to `ids`.
void ReadVocabulary(StreamTokenizer& lines, IStringIdMapper& mapper, std::vector<unsigned long>& ids) {
  ids.clear();
  const StringTokenizer words(NextToken(lines), " \t\r", true);
  // A word listed twice is pushed twice, which keeps the list in step with the columns of the
  // binary grid.
  for (const std::string& word : words.GetTokens()) ids.push_back(mapper.Add(word));
}

double ReadBigEndianDouble(IInputStream& stream) {
  unsigned char bytes[sizeof(double)];
  detail::ReadScalarBytes(stream, bytes, sizeof bytes);
  // The file stores the most significant byte first; a little-endian host needs the reverse. The
  // memcpy then moves the bits without an aliasing cast.
  std::reverse(std::begin(bytes), std::end(bytes));
  double value = 0.0;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

}  // namespace

bool CstrNgramReader::LoadFromFile(const std::string& path) {
  InputFile file(path, InputFile::TYPE_BINARY);
  if (!file.IsValid()) return false;
  BufferedInputStream stream(file);
  try {
    FromStream(stream);
  } catch (const StreamException&) {
    // FromStream has already emptied the table here. Exceptions of other types pass through to the
    // caller.
    return false;
  }
  return true;
}

IInputStream& CstrNgramReader::FromStream(IInputStream& stream) {
  ngrammar_.Clear();
  context_ids_.clear();
  predicted_ids_.clear();
  try {
    std::string magic;
    unsigned long order = 0;
    ReadHeader(stream, magic, order);
    AllocateTable(order);
    if (magic == ASCII_MAGIC) {
      LoadFromAsciiStream(stream, order);
    } else {
      LoadFromBinaryStream(stream, order);
    }
  } catch (...) {
    ngrammar_.Clear();
    throw;
  }
  return stream;
}

void CstrNgramReader::ReadHeader(IInputStream& stream, std::string& magic, unsigned long& order) {
  StreamTokenizer tokenizer(stream);
  magic = NextToken(tokenizer);
  if (magic != ASCII_MAGIC && magic != BINARY_MAGIC) throw StreamException(INVALID_FORMAT);
  const std::string& order_text = NextToken(tokenizer);
  // Parsed as signed, so that a negative order is seen as below 1 instead of wrapping to a huge
  // one.
  const long long parsed = FromStr<long long>(order_text);
  if (parsed < 1) throw StreamException(INVALID_FORMAT);
  if (parsed > MAX_ORDER) {
    throw StreamException("Invalid file format (n-gram). Order " + order_text + " exceeds the limit of " +
                          std::to_string(MAX_ORDER) + ".");
  }
  order = static_cast<unsigned long>(parsed);
  // From here a token is a whole line, so each of the two calls below takes one vocabulary.
  tokenizer.SetDelimiters("\n");
  ReadVocabulary(tokenizer, context_mapper_, context_ids_);
  ReadVocabulary(tokenizer, predicted_mapper_, predicted_ids_);
}

void CstrNgramReader::AllocateTable(unsigned long order) {
  // Ids serve directly as indices, so each width is the highest id plus one. For order 3, a
  // highest context id of 4 and a highest predicted id of 1, the widths are 5, 5, 2.
  std::vector<unsigned long> widths(order, context_mapper_.GetMaxId() + 1);
  widths.back() = predicted_mapper_.GetMaxId() + 1;
  try {
    ngrammar_.AllocateMemory(widths);
  } catch (const std::bad_alloc&) {
    // Allocation failures become StreamException, the one type LoadFromFile turns into false.
    throw StreamException("Failed to allocate the n-gram table: out of memory.");
  } catch (const std::exception& e) {
    throw StreamException(std::string("Failed to allocate the n-gram table: ") + e.what());
  }
}

void CstrNgramReader::LoadFromAsciiStream(IInputStream& stream, unsigned long n) {
  StreamTokenizer tokenizer(stream);
  std::vector<unsigned long> ids(n);
  // A record is n words, ":" and a value, such as "a b : 0.5" for n = 2. The stream may end only
  // here, between records; inside one, NextToken throws.
  while (tokenizer.NextToken()) {
    for (unsigned long k = 0; k < n; ++k) {
      const std::string& word = k == 0 ? tokenizer.GetToken() : NextToken(tokenizer);
      ids[k] = (k + 1 < n ? context_mapper_ : predicted_mapper_).GetId(word);
    }
    if (NextToken(tokenizer) != ":") {
      throw StreamException("Failed to read n-gram from ascii stream. (invalid format)");
    }
    const double value = FromStr<double>(NextToken(tokenizer));
    try {
      ngrammar_.Add(ids.data(), n, value);
    } catch (const std::logic_error&) {
      throw StreamException("Failed to read n-gram from ascii stream. (failed to add data)");
    }
  }
  if (!tokenizer.IsEndOfStream()) throw StreamException("Failed to read n-gram from ascii stream. (unknown error)");
}

void CstrNgramReader::LoadFromBinaryStream(IInputStream& stream, unsigned long n) {
  if (n == 0) return;
  // Position n - 1 runs over the predicted words and varies fastest; the others run over the context words.
  std::vector<const std::vector<unsigned long>*> axes(n, &context_ids_);
  axes.back() = &predicted_ids_;
  for (const std::vector<unsigned long>* axis : axes) {
    // An empty axis means a grid without entries, and position 0 below would index past its end.
    if (axis->empty()) return;
  }
  std::vector<unsigned long> position(n, 0);
  std::vector<unsigned long> ids(n);
  double current = 0.0;
  unsigned long long pending = 0;  // entries left in the current run, this one excluded
  while (true) {
    if (pending > 0) {
      --pending;
    } else {
      const double value = ReadBigEndianDouble(stream);
      if (!(value < 0.0)) {
        // Zero also lands here: it is a value, not a run length.
        current = value;
      } else {
        // -k repeats the value before for k - 1 entries, this one included; -1 acts as -2.
        if (!std::isfinite(value) || value != std::floor(value)) {
          std::ostringstream message;
          message << "Failed to read n-gram from binary stream: run length " << value << " is not a whole number.";
          throw StreamException(message.str());
        }
        const double k = std::max(-value, 2.0);
        // After 0.5, a -4 fills its own entry and leaves 2 pending, so 0.5 covers four entries in
        // all. Converting a double of 2^64 or more would be undefined, hence the cap; the end of
        // the grid stops such a run.
        pending = k >= 0x1p64 ? std::numeric_limits<unsigned long long>::max() : static_cast<unsigned long long>(k) - 2;
      }
    }
    // Positions follow the file's word order; the axes translate them to the caller's ids.
    for (unsigned long k = 0; k < n; ++k) ids[k] = (*axes[k])[position[k]];
    ngrammar_.Add(ids.data(), n, current);
    // Next grid entry, the last position fastest.
    unsigned long k = n;
    while (k > 0 && ++position[k - 1] == axes[k - 1]->size()) position[--k] = 0;
    // Every position has wrapped to 0, so the grid is full, even if a run still has entries
    // pending.
    if (k == 0) return;
  }
}

}  // namespace dwsinger2
