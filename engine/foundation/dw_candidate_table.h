#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/dw_stream.h"
#include "engine/foundation/dw_string_id_mapper.h"

namespace dwsinger2 {

// Maps a word id to its candidates, each a tag id with a score, kept in flat parallel arrays.
class CandidateTable : public IStreamReadable, public IStreamWritable {
 public:
  struct Candidate {
    unsigned long tag_id;
    double score;
  };

  void Clear();

  // Reads a lexicon: one header line, then entries ("word" ((tag score) ...)). The entries "_OOV_"
  // and "_number_" are built in and come first. Words are numbered by `words`, tags by `tags`.
  bool LoadFromCstrAsciiStream(IInputStream& stream, IStringIdMapper& words, IStringIdMapper& tags);
  bool LoadFromCstrAsciiStream(IInputStream& stream, IStringIdMapper& mapper);

  // 0 for a key beyond the table.
  unsigned GetNumCandidate(unsigned long key) const;
  // Throws std::logic_error for a key beyond the table or an index not below the key's count.
  Candidate GetCandidate(unsigned long key, unsigned long i) const;

  // Refuses counts that disagree and candidate runs that reach beyond the candidate arrays; the table
  // is left empty after any failure.
  IInputStream& FromStream(IInputStream& stream) override;
  IOutputStream& ToStream(IOutputStream& stream) const override;

 private:
  void Validate() const;

  std::vector<std::uint32_t> counts_;
  std::vector<std::uint64_t> firsts_;
  std::vector<std::uint64_t> tags_;
  std::vector<double> scores_;
};

}  // namespace dwsinger2
