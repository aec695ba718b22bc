#include "engine/foundation/dw_candidate_table.h"

#include <stdexcept>
#include <string>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_lisp_reader.h"
#include "engine/foundation/dw_raw_array_internal.h"
#include "engine/foundation/dw_stream_connector.h"
#include "engine/foundation/dw_string_input_stream.h"

namespace dwsinger2 {

namespace {

// Entries every lexicon starts with: the tags of unknown words and of numbers.
const char* const OOV_ENTRY =
    "(\"_OOV_\" ((nnp -2.9144) (jj -2.7357) (nn -3.5787) (nns -3.4933) (vbn -3.2486) (vbg -2.9419)"
    " (vb -3.5471) (vbd -3.7896) (vbz -3.7820) (rb -4.1940) (vbp -3.2755) (nnps -2.1605)) ())\n";
const char* const NUMBER_ENTRY = "(\"_number_\" ((cd -0.35202) (jj -4.1083) (nns -6.4488) (nnp -7.3595)) ())\n";

}  // namespace

void CandidateTable::Clear() {
  counts_.clear();
  firsts_.clear();
  tags_.clear();
  scores_.clear();
}

bool CandidateTable::LoadFromCstrAsciiStream(IInputStream& stream, IStringIdMapper& mapper) {
  return LoadFromCstrAsciiStream(stream, mapper, mapper);
}

bool CandidateTable::LoadFromCstrAsciiStream(IInputStream& stream, IStringIdMapper& words, IStringIdMapper& tags) {
  Clear();
  // The first line is a header whose content is not used.
  char ch = 0;
  do {
    stream >> ch;
  } while (ch != '\n');

  // The whole lexicon is read as one list whose elements are the entries.
  ConverterFromStringToInputStream open("(\n");
  ConverterFromStringToInputStream oov(OOV_ENTRY);
  ConverterFromStringToInputStream number(NUMBER_ENTRY);
  ConverterFromStringToInputStream close(")\n");
  InputStreamConnector lexicon;
  lexicon.Add(open);
  lexicon.Add(oov);
  lexicon.Add(number);
  lexicon.Add(stream);
  lexicon.Add(close);
  const std::unique_ptr<LispData> entries = LispReader().Read(lexicon);
  if (!entries) return false;

  for (const LispData* entry = entries.get(); entry != nullptr; entry = entry->GetNext()) {
    if (!entry->IsList()) return false;
    const LispData* word = entry->GetList();
    const LispData* candidates = word->GetNext();
    if (candidates == nullptr) return false;
    const unsigned long key = words.Add(word->GetText());
    if (key >= counts_.size()) {
      counts_.resize(key + 1, 0);
      firsts_.resize(key + 1, 0);
    }
    if (counts_[key] > 0) {
      Clear();
      return false;
    }
    firsts_[key] = tags_.size();
    if (!candidates->IsList()) continue;
    for (const LispData* candidate = candidates->GetList(); candidate != nullptr; candidate = candidate->GetNext()) {
      const LispData* tag = candidate->GetList();
      if (tag == nullptr || tag->GetNext() == nullptr) {
        Clear();
        return false;
      }
      const double score = FromStr<double>(tag->GetNext()->GetText());
      tags_.push_back(tags.Add(tag->GetText()));
      scores_.push_back(score);
      ++counts_[key];
    }
  }
  return true;
}

unsigned CandidateTable::GetNumCandidate(unsigned long key) const { return key < counts_.size() ? counts_[key] : 0; }

CandidateTable::Candidate CandidateTable::GetCandidate(unsigned long key, unsigned long i) const {
  if (key >= counts_.size()) throw std::logic_error("CandidateTable::GetCandidate() Key index is too large.");
  if (i >= counts_[key]) throw std::logic_error("CandidateTable::GetCandidate() Candidate index is too large.");
  const std::uint64_t index = firsts_[key] + i;
  return Candidate{tags_[index], scores_[index]};
}

void CandidateTable::Validate() const {
  const std::uint64_t total = tags_.size();
  for (std::size_t key = 0; key < counts_.size(); ++key) {
    if (firsts_[key] > total || counts_[key] > total - firsts_[key]) {
      throw StreamException("CandidateTable::FromStream() Invalid format. The " + std::to_string(counts_[key]) +
                            " candidates of key " + std::to_string(key) + " from " + std::to_string(firsts_[key]) +
                            " run past the " + std::to_string(total) + " candidates.");
    }
  }
}

IInputStream& CandidateTable::FromStream(IInputStream& stream) {
  Clear();
  try {
    unsigned long long keys = 0;
    unsigned long long candidates = 0;
    stream >> keys >> candidates;
    if (keys == 0 && candidates != 0) throw StreamException("CandidateTable::FromStream() Invalid format.");
    if (keys == 0) return stream;
    detail::ReadRawArray(stream, counts_, keys);
    detail::ReadRawArray(stream, firsts_, keys);
    detail::ReadRawArray(stream, tags_, candidates);
    detail::ReadRawArray(stream, scores_, candidates);
    Validate();
  } catch (...) {
    Clear();
    throw;
  }
  return stream;
}

IOutputStream& CandidateTable::ToStream(IOutputStream& stream) const {
  if (counts_.size() != firsts_.size() || tags_.size() != scores_.size()) {
    throw StreamException("CandidateTable::ToStream() Data is invalid.");
  }
  const unsigned long long keys = counts_.size();
  const unsigned long long candidates = tags_.size();
  stream << keys << candidates;
  if (keys == 0 && candidates != 0) throw StreamException("CandidateTable::ToStream() Invalid format.");
  if (keys == 0) return stream;
  detail::WriteRawArray(stream, counts_);
  detail::WriteRawArray(stream, firsts_);
  detail::WriteRawArray(stream, tags_);
  detail::WriteRawArray(stream, scores_);
  return stream;
}

}  // namespace dwsinger2
