#include "engine/foundation/dw_word_dictionary.h"

#include <algorithm>
#include <limits>
#include <tuple>
#include <vector>

#include "engine/foundation/dw_file_stream.h"
#include "engine/foundation/dw_raw_array_internal.h"
#include "engine/foundation/dw_stream_tokenizer.h"
#include "engine/foundation/dw_string_utils.h"

namespace dwsinger2 {

namespace {

const std::string COMMENT = ";;;";

struct Entry {
  unsigned long word_id;
  unsigned long pronunciation;
  unsigned long options;

  bool operator<(const Entry& other) const {
    return std::tie(word_id, pronunciation, options) < std::tie(other.word_id, other.pronunciation, other.options);
  }
};

bool IsQuote(char ch) { return ch == '\'' || ch == '"'; }

// Trims a name or value; a quoted value longer than two characters loses its quotes.
std::string CleanOptionText(std::string text) {
  CutBlanks(text);
  if (text.size() > 2 && IsQuote(text.front()) && text.back() == text.front()) text = text.substr(1, text.size() - 2);
  return text;
}

}  // namespace

const char* WordDictionary::Candidate::GetPronunciation() const {
  return dictionary_->pronunciations_.GetString(result_.GetFirst());
}

unsigned short WordDictionary::Candidate::GetNumOptions() const {
  return static_cast<unsigned short>(dictionary_->options_.GetResultList(result_.GetSecond()).Size());
}

const char* WordDictionary::Candidate::GetOption(const std::string& name) const {
  const unsigned long name_id = dictionary_->option_texts_.GetId(name);
  if (name_id == IStringIdMapper::INVALID_ID) return "";
  const IdTable::ResultList options = dictionary_->options_.GetResultList(result_.GetSecond());
  for (unsigned long i = 0; i < options.Size(); ++i) {
    const IdTable::Result option = options.GetResult(i);
    if (option.GetFirst() == name_id) return dictionary_->option_texts_.GetString(option.GetSecond());
  }
  return "";
}

void WordDictionary::Clear() {
  header_.clear();
  pronunciations_.Clear();
  words_.Clear();
  options_.Clear();
  option_texts_.Clear();
}

bool WordDictionary::LoadFromAsciiFile(const std::string& path, IStringIdMapper& words) {
  InputFile file(path, InputFile::TYPE_NONE);
  if (!file.IsValid()) return false;
  try {
    return LoadFromStream(file, words);
  } catch (const StreamException&) {
    return false;
  }
}

bool WordDictionary::LoadFromStream(IInputStream& stream, IStringIdMapper& words) {
  Clear();
  StreamTokenizer lines(stream);
  lines.SetDelimiters("\r\n");
  std::vector<Entry> entries;
  std::vector<std::string> option_texts{""};
  bool first_line = true;
  while (lines.NextToken()) {
    std::string line = lines.GetToken();
    if (first_line && line.compare(0, COMMENT.size(), COMMENT) == 0) {
      header_ = line.substr(COMMENT.size());
      CutBlanks(header_);
      first_line = false;
      continue;
    }
    first_line = false;
    const std::size_t comment = line.find(COMMENT);
    if (comment != std::string::npos) line.erase(comment);
    CutBlanks(line);
    if (line.empty()) continue;
    const std::size_t blank = FindFirstOfBlank(line);
    if (blank == std::string::npos) return false;
    const std::size_t open = line.find('[', blank + 1);
    if (open == std::string::npos) return false;
    const std::size_t close = line.find(']', open + 1);
    if (close == std::string::npos) return false;
    std::string options = line.substr(close + 1);
    CutBlanks(options);

    Entry entry{words.Add(line.substr(0, blank)), pronunciations_.Size(), 0};
    pronunciations_.PushBack(line.substr(open + 1, close - open - 1));
    if (!options.empty()) {
      entry.options = option_texts.size();
      option_texts.push_back(std::move(options));
    }
    entries.push_back(entry);
  }
  // A word's candidates must be added in one run; sorting keeps each word's lines in file order.
  std::sort(entries.begin(), entries.end());
  for (const Entry& entry : entries) {
    if (!AddEntry(entry.word_id, entry.pronunciation, option_texts[entry.options])) return false;
  }
  return true;
}

bool WordDictionary::AddEntry(unsigned long word_id, unsigned long pronunciation_index, const std::string& options) {
  if (pronunciation_index >= pronunciations_.Size()) return false;
  unsigned long list_id = 0;
  bool in_single = false;
  bool in_double = false;
  bool has_name = false;
  std::size_t item_start = 0;
  std::size_t value_start = 0;
  std::string name;
  for (std::size_t pos = 0; pos < options.size(); ++pos) {
    const char ch = options[pos];
    const bool escaped = pos > 0 && options[pos - 1] == '\\';
    if (ch == '\'' && !in_double && !escaped) {
      in_single = !in_single;
    } else if (ch == '"' && !in_single && !escaped) {
      in_double = !in_double;
    }
    if (in_single || in_double) continue;
    if (ch == '=') {
      if (has_name) return false;
      name = options.substr(item_start, pos - item_start);
      has_name = true;
      value_start = pos + 1;
    }
    const bool last = pos + 1 == options.size();
    if (ch != ',' && !last) continue;
    if (!has_name) return false;
    // At the last character the value takes it in, so a trailing ',' stays in the value.
    const std::size_t value_end = last ? options.size() : pos;
    const std::string clean_name = CleanOptionText(name);
    const std::string value = CleanOptionText(options.substr(value_start, value_end - value_start));
    if (clean_name.empty() || value.empty()) return false;
    if (list_id == 0) list_id = options_.GetNextEnableId();
    const unsigned long name_id = option_texts_.Add(clean_name);
    const unsigned long value_id = option_texts_.Add(value);
    if (!options_.Add(list_id, name_id, value_id)) return false;
    has_name = false;
    item_start = pos + 1;
  }
  if (in_single || in_double) return false;
  return words_.Add(word_id, pronunciation_index, list_id);
}

WordDictionary::CandidateList WordDictionary::GetCandidateList(unsigned long word_id) const {
  return CandidateList(*this, words_.GetResultList(word_id));
}

void WordDictionary::Validate() const {
  const std::string where = "WordDictionary::FromStream() Invalid format. ";
  const unsigned long lists = options_.GetNextEnableId();
  for (unsigned long word = 1; word < words_.GetNextEnableId(); ++word) {
    const IdTable::ResultList candidates = words_.GetResultList(word);
    for (unsigned long i = 0; i < candidates.Size(); ++i) {
      const IdTable::Result candidate = candidates.GetResult(i);
      if (candidate.GetFirst() >= pronunciations_.Size()) {
        throw StreamException(where + "Word " + std::to_string(word) + " names pronunciation " +
                              std::to_string(candidate.GetFirst()) + " beyond the " +
                              std::to_string(pronunciations_.Size()) + " pronunciations.");
      }
      if (candidate.GetSecond() >= lists) {
        throw StreamException(where + "Word " + std::to_string(word) + " names option list " +
                              std::to_string(candidate.GetSecond()) + " beyond the option table.");
      }
    }
  }
  const unsigned long max_text = option_texts_.GetMaxId();
  for (unsigned long list = 1; list < lists; ++list) {
    const IdTable::ResultList options = options_.GetResultList(list);
    for (unsigned long i = 0; i < options.Size(); ++i) {
      const IdTable::Result option = options.GetResult(i);
      if (option.GetFirst() > max_text || option.GetSecond() > max_text) {
        throw StreamException(where + "Option list " + std::to_string(list) + " names option texts beyond the " +
                              std::to_string(max_text + 1) + " texts.");
      }
    }
  }
}

IInputStream& WordDictionary::FromStream(IInputStream& stream) {
  Clear();
  try {
    unsigned int header_length = 0;
    stream >> header_length;
    std::vector<char> header;
    detail::ReadRawArray(stream, header, header_length);
    header_.assign(header.begin(), header.end());
    stream >> pronunciations_ >> words_ >> options_ >> option_texts_;
    Validate();
  } catch (...) {
    Clear();
    throw;
  }
  return stream;
}

IOutputStream& WordDictionary::ToStream(IOutputStream& stream) const {
  if (header_.size() > std::numeric_limits<std::uint32_t>::max()) {
    throw StreamException("WordDictionary::ToStream() Header is too long.");
  }
  stream << static_cast<unsigned int>(header_.size());
  if (!header_.empty()) {
    stream << ByteArrayWriter(reinterpret_cast<const unsigned char*>(header_.data()), header_.size());
  }
  stream << pronunciations_ << words_ << options_ << option_texts_;
  return stream;
}

}  // namespace dwsinger2
