#pragma once

#include <string>
#include <vector>

#include "engine/foundation/dw_full_ngrammar.h"
#include "engine/foundation/dw_stream.h"
#include "engine/foundation/dw_string_id_mapper.h"

namespace dwsinger2 {

// Reads a CSTR n-gram file, "Ngram_2" (text records) or "NgramBin_2" (big-endian doubles over the full
// grid), into a FullNgrammar indexed by the caller's ids. The header names the order, then one line of
// context words (every position but the last) and one line of predicted words (the last position).
class CstrNgramReader : public IStreamReadable {
 public:
  static constexpr const char* ASCII_MAGIC = "Ngram_2";
  static constexpr const char* BINARY_MAGIC = "NgramBin_2";
  // The highest order read; a table of more positions is refused before anything is sized.
  static constexpr long long MAX_ORDER = 64;

  // None of the three is owned; the two maps may be one object.
  CstrNgramReader(FullNgrammar& ngrammar, IStringIdMapper& context_mapper, IStringIdMapper& predicted_mapper)
      : ngrammar_(ngrammar), context_mapper_(context_mapper), predicted_mapper_(predicted_mapper) {}
  CstrNgramReader(const CstrNgramReader&) = delete;
  CstrNgramReader& operator=(const CstrNgramReader&) = delete;
  virtual ~CstrNgramReader() = default;

  // False when the file does not open or its content is refused; the table is then empty.
  bool LoadFromFile(const std::string& path);
  // Reads header and body, throwing StreamException on bad input; the table is then empty, while the
  // words already added to the maps stay.
  IInputStream& FromStream(IInputStream& stream) override;

  // Body readers for order n, after the header.
  void LoadFromAsciiStream(IInputStream& stream, unsigned long n);
  void LoadFromBinaryStream(IInputStream& stream, unsigned long n);

 private:
  void ReadHeader(IInputStream& stream, std::string& magic, unsigned long& order);
  void AllocateTable(unsigned long order);

  FullNgrammar& ngrammar_;
  IStringIdMapper& context_mapper_;
  IStringIdMapper& predicted_mapper_;
  // The ids of the two vocabularies in file order.
  std::vector<unsigned long> context_ids_;
  std::vector<unsigned long> predicted_ids_;
};

}  // namespace dwsinger2
