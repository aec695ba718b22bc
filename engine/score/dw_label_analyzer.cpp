#include "engine/score/dw_label_analyzer.h"

#include "engine/foundation/dw_string_tokenizer.h"

namespace dwsinger2 {

LabelAnalyzer::LabelAnalyzer(const std::string& format) { SetFormat(format); }

void LabelAnalyzer::Clear() {
  delimiters_.clear();
  delimiter_bytes_.fill(0);
}

void LabelAnalyzer::SetFormat(const std::string& format) {
  Clear();
  if (format.empty()) return;
  // Runs of "*" merge, so "**" acts as one field; the text before the first "*" is the prefix.
  StringTokenizer tokenizer(format, "*", true, &delimiters_);
  if (format.back() == '*') delimiters_.emplace_back();
  for (const std::string& delimiter : delimiters_) {
    for (const char ch : delimiter) ++delimiter_bytes_[static_cast<unsigned char>(ch)];
  }
}

bool LabelAnalyzer::Analyze(const std::string& label, IResult& result) const {
  if (delimiters_.empty()) return true;
  if (delimiters_.size() < 2 || label.empty()) return false;

  // A label that begins (ends) with "*" lets the wildcard stand in for the prefix (suffix).
  const std::string& prefix = delimiters_.front();
  size_t begin = 0;
  if (!prefix.empty() && label.front() != '*') {
    if (!label.starts_with(prefix)) return false;
    begin = prefix.size();
  }
  const std::string& suffix = delimiters_.back();
  size_t end = label.size();
  if (!suffix.empty() && label.back() != '*') {
    if (!label.ends_with(suffix)) return false;
    end -= suffix.size();
  }
  if (begin > end) return false;

  const std::string_view inner(label.data() + begin, end - begin);
  if (delimiters_.size() == 2) {
    result.Set(0, std::string(inner));
    return true;
  }
  return Match(inner, 1, 0, result);
}

// Matches `text` against the inner delimiters from `first_delimiter` on (delimiter k stands after
// local field k); fields are delivered as `offset` plus their local number, rightmost first.
bool LabelAnalyzer::Match(std::string_view text, size_t first_delimiter, size_t offset, IResult& result) const {
  if (text.empty()) return false;
  if (text == "*") return true;
  const size_t last_delimiter = delimiters_.size() - 1;  // the suffix, not matched here
  if (first_delimiter == last_delimiter) {
    result.Set(offset, std::string(text));
    return true;
  }

  if (text.front() == '*') {
    // The "*" stands for local fields 0..k when delimiter k follows it with some text after it.
    const std::string_view rest = text.substr(1);
    for (size_t d = first_delimiter; d < last_delimiter; ++d) {
      const std::string& delimiter = delimiters_[d];
      if (rest.size() <= delimiter.size() || !rest.starts_with(delimiter)) continue;
      const size_t k = d - first_delimiter;
      if (Match(rest.substr(delimiter.size()), d + 1, offset + k + 1, result)) return true;
    }
    return false;
  }

  // The field runs up to the first occurrence of the delimiter after its first character; only
  // that occurrence is tried.
  const std::string& delimiter = delimiters_[first_delimiter];
  for (size_t p = 1; p + delimiter.size() < text.size(); ++p) {
    if (delimiter_bytes_[static_cast<unsigned char>(text[p])] == 0) continue;
    if (text.compare(p, delimiter.size(), delimiter) != 0) continue;
    if (!Match(text.substr(p + delimiter.size()), first_delimiter + 1, offset + 1, result)) return false;
    result.Set(offset, std::string(text.substr(0, p)));
    return true;
  }
  return false;
}

bool LabelAnalyzer::RevertContextToString(const AnalyzedContext& context, std::string& label) const {
  if (delimiters_.empty() || context.GetSize() != delimiters_.size() - 1) return false;
  label = delimiters_.front();
  for (size_t i = 0; i < context.GetSize(); ++i) {
    label += context[i];
    label += delimiters_[i + 1];
  }
  return true;
}

void AnalyzedContext::Set(size_t index, const std::string& text) {
  if (fields_.size() <= index) fields_.resize(index + 1);
  fields_[index] = text;
}

}  // namespace dwsinger2
