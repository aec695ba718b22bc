#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dwsinger2 {

class AnalyzedContext;

// Splits full-context label text into its fields by a wildcard template (see LabelFormat).
// The same split reads wildcard patterns, in which a "*" may stand for any run of fields.
class LabelAnalyzer {
 public:
  // Receives the fields that an analysis finds, one call per field.
  class IResult {
   public:
    virtual ~IResult() = default;
    virtual void Set(size_t index, const std::string& text) = 0;
  };

  LabelAnalyzer() = default;
  explicit LabelAnalyzer(const std::string& format);
  virtual ~LabelAnalyzer() = default;

  // Replaces the format; an empty template leaves no format set.
  void SetFormat(const std::string& format);
  // No format.
  void Clear();

  // Delivers the label's fields from the rightmost to the leftmost. True without any field when no
  // format is set; false, with nothing delivered, when the label does not fit the format.
  bool Analyze(const std::string& label, IResult& result) const;
  // Writes the fields back between the delimiters; false without a format or with a context whose
  // field count is not the format's.
  bool RevertContextToString(const AnalyzedContext& context, std::string& label) const;

  // Fields of the format: the delimiter count minus one, 0 without a format.
  size_t GetFieldCount() const { return delimiters_.empty() ? 0 : delimiters_.size() - 1; }

 private:
  bool Match(std::string_view text, size_t first_delimiter, size_t offset, IResult& result) const;

  // Delimiter i lies before field i; the first is the prefix, the last the suffix.
  std::vector<std::string> delimiters_;
  // How often each byte value occurs in all delimiters together.
  std::array<uint64_t, 256> delimiter_bytes_{};
};

// The fields of one label, indexed by field number.
class AnalyzedContext : public LabelAnalyzer::IResult {
 public:
  // Grows to index + 1 fields when shorter, then stores the text.
  void Set(size_t index, const std::string& text) override;
  // Sets the field count; new fields are empty.
  void Resize(size_t count) { fields_.resize(count); }
  void Clear() { fields_.clear(); }

  size_t GetSize() const { return fields_.size(); }
  const std::string& operator[](size_t index) const { return fields_[index]; }
  const std::vector<std::string>& GetFields() const { return fields_; }

 private:
  std::vector<std::string> fields_;
};

}  // namespace dwsinger2
