/*
 * Turns question-set text into a list of input dimensions and evaluates them for a frame. Loading
 * splits the text into lines; ConvertLine parses a line and chooses its kind, and Add builds the
 * question and appends to kinds_ and indices_, which run in parallel. An entry of indices_ points
 * into table_, reserved_ or contexts_, depending on the kind at the same place. Compile walks a
 * range of dimensions in two passes, label questions before position questions, and writes
 * dimension i to vector[i]. Dimension numbers follow the order of loading, so reordering lines
 * changes the meaning of the vector.
 */
#include "engine/synthesis/neural/dw_dnn_label_compiler.h"

#include <algorithm>
#include <iostream>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_memory_stream.h"
#include "engine/foundation/dw_size_restricted_input_stream.h"
#include "engine/foundation/dw_string_utils.h"
#include "engine/synthesis/neural/dw_dnn_label_compiler_internal.h"

namespace dwsinger2 {

namespace detail {

// "a%d" has a marker and "%%d" has none, since its "%" is escaped. In "%%%d" the match sits at 2
// behind an escaped pair, so it counts. Later "%d" occurrences are not looked at.
bool HasIntMarker(const std::string& pattern) {
  const std::size_t at = pattern.find("%d");
  if (at == std::string::npos) return false;
  return at == 0 || pattern[at - 1] != '%' || (at >= 2 && pattern[at - 2] == '%');
}

std::string UnescapePattern(const std::string& pattern) {
  std::string text;
  for (std::size_t i = 0; i < pattern.size();) {
    if (pattern.compare(i, 2, "%%") == 0) {
      // "50%%" becomes "50%", while "%%d" stays whole so that it does not turn into a marker. The
      // match at i guarantees i + 2 <= size(), so compare cannot throw at the end of the text.
      text += pattern.compare(i + 2, 1, "d") == 0 ? "%%" : "%";
      i += 2;
    } else {
      text += pattern[i++];
    }
  }
  return text;
}

}  // namespace detail

namespace {

// The tokens of one question line.
struct QuestionLine {
  std::string name;
  std::string pattern;  // empty for no braces and for "{}"
  // Unset means the token was absent; an empty string means "MIN=" with nothing behind it.
  // ConvertLine tells the two apart.
  std::optional<std::string> min;
  std::optional<std::string> max;
  std::optional<std::string> clip_min;
  std::optional<std::string> clip_max;
};

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Characters [at, at + text length) of the name equal the text; false for a name too short to hold them.
bool HasAt(const std::string& name, std::size_t at, const char* text) {
  const std::string_view expected(text);
  return name.size() >= at + expected.size() && name.compare(at, expected.size(), expected) == 0;
}

bool ParseQuestionLine(const std::string& line, QuestionLine& parsed) {
  std::size_t at = FindFirstOfBlank(line);
  parsed.name = line.substr(0, at);
  if (parsed.name.empty()) return false;
  const std::pair<const char*, std::optional<std::string>*> keywords[] = {
      {"MIN=", &parsed.min},
      {"MAX=", &parsed.max},
      {"CLIP_MIN=", &parsed.clip_min},
      {"CLIP_MAX=", &parsed.clip_max},
  };
  while ((at = FindFirstNotOfBlank(line, at)) != std::string::npos) {
    // A "#" opens a comment only where a token would start; in "MIN=1#x" it belongs to the value.
    if (line[at] == '#') break;
    if (line[at] == '{') {
      // Everything up to the first "}" is taken whole, so a pattern may contain blanks and "#". A
      // second pair of braces replaces the first pattern.
      const std::size_t close = line.find('}', at + 1);
      if (close == std::string::npos) return false;
      parsed.pattern = line.substr(at + 1, close - at - 1);
      at = close + 1;
      continue;
    }
    const std::size_t end = std::min(line.find_first_of(GetBlanks(), at), line.size());
    const std::string token = line.substr(at, end - at);
    // The prefix has to sit at the start of the token, so "CLIP_MIN=5" is not mistaken for "MIN=".
    // A repeated keyword overwrites the earlier value.
    const auto keyword = std::find_if(std::begin(keywords), std::end(keywords),
                                      [&](const auto& k) { return StartsWith(token, k.first); });
    if (keyword == std::end(keywords)) return false;
    *keyword->second = token.substr(std::string_view(keyword->first).size());
    at = end;
  }
  return true;
}

// Blank lines count as comments too, so LoadFromAscii skips them instead of failing on their empty
// name.
bool IsComment(const std::string& line) {
  const std::size_t first = FindFirstNotOfBlank(line, 0);
  return first == std::string::npos || line[first] == '#';
}

}  // namespace

void DnnLabelCompiler::Clear() {
  kinds_.clear();
  indices_.clear();
  table_.Clear();
  reserved_.clear();
  contexts_.clear();
}

StatusCode DnnLabelCompiler::Load(IInputStream& stream) {
  Clear();
  unsigned long long length = 0;
  stream >> length;
  // LoadFromAscii takes all its stream yields, so the restriction keeps it from consuming data
  // stored behind the question set.
  SizeRestrictedInputStream text(stream, length);
  return LoadFromAscii(text, false);
}

StatusCode DnnLabelCompiler::LoadFromAscii(IInputStream& stream, bool verbose) {
  MemoryStream bytes;
  bytes.FromStream(stream);
  const std::vector<unsigned char>& buffer = bytes.GetBuffer();
  const std::string text(buffer.begin(), buffer.end());
  for (std::size_t begin = 0; begin < text.size();) {
    // A last line without a newline ends at the end of the text; begin then passes size() and the
    // loop stops.
    const std::size_t end = std::min(text.find('\n', begin), text.size());
    const std::string line = text.substr(begin, end - begin);
    if (!IsComment(line) && !ConvertLine(line, verbose)) return StatusCode::CODE_IO_ERROR;
    begin = end + 1;
  }
  return StatusCode::CODE_SUCCESS;
}

bool DnnLabelCompiler::ConvertLine(const std::string& line, bool verbose) {
  QuestionLine parsed;
  if (!ParseQuestionLine(line, parsed)) return false;
  const std::string& name = parsed.name;
  const std::string& pattern = parsed.pattern;
  const bool has_marker = detail::HasIntMarker(pattern);
  // Without a pattern both limits are needed and must have text. With a marker both must be
  // present, though they may be empty. A yes/no pattern refuses either one.
  if (pattern.empty()) {
    if (!parsed.min || !parsed.max || parsed.min->empty() || parsed.max->empty()) return false;
  } else if (has_marker) {
    if (!parsed.min || !parsed.max) return false;
  } else if (parsed.min || parsed.max) {
    return false;
  }
  const double min = FromStr<double>(parsed.min.value_or(""));
  const double max = FromStr<double>(parsed.max.value_or(""));
  // The clip limits fall back to the scale limits one by one: "MIN=0 MAX=10 CLIP_MAX=8" gives
  // clipping from 0 to 8.
  const double clip_min = parsed.clip_min ? FromStr<double>(*parsed.clip_min) : min;
  const double clip_max = parsed.clip_max ? FromStr<double>(*parsed.clip_max) : max;

  if (pattern.empty()) return Add(TYPE_RESERVED, name, 0, "", min, max, clip_min, clip_max, verbose);
  // A run of yes/no questions, one per table entry, becomes one dimension at its first line.
  const auto special = [&](std::uint8_t type, std::uint8_t variant, std::size_t at, const char* first) {
    return !HasAt(name, at, first) || Add(type, name, variant, pattern, 0, 0, 0, 0, verbose);
  };
  const char* const abs_prefixes[] = {"L-Note_Abs_Scale<=", "C-Note_Abs_Scale<=", "R-Note_Abs_Scale<="};
  for (std::uint8_t variant = 0; variant < 3; ++variant) {
    if (StartsWith(name, abs_prefixes[variant])) return special(TYPE_MUSICAL_PITCH_ABS, variant, 18, "C0");
  }
  if (StartsWith(name, "C-Note_Dynamic<=")) return special(TYPE_MUSICAL_DYNAMIC, 0, 16, "p4");
  const char* const delta_prefixes[] = {"C-Note_Prev_Delta_Abs_Scale<=", "C-Note_Next_Delta_Abs_Scale<="};
  for (std::uint8_t variant = 0; variant < 2; ++variant) {
    if (StartsWith(name, delta_prefixes[variant])) return special(TYPE_MUSICAL_PITCH_DELTA, variant, 29, "-19");
  }
  if (StartsWith(name, "C-ja_JP_H")) return Add(TYPE_ja_JP_HL, name, 0, pattern, 0, 0, 0, 0, verbose);
  if (StartsWith(name, "C-ja_JP_L")) return Add(TYPE_ja_JP_HL, name, 1, pattern, 0, 0, 0, 0, verbose);
  // Reached only after the name prefixes were tried, so a special name wins over a "%d" in its
  // pattern, and its limits are dropped.
  if (has_marker) return Add(TYPE_INT, name, 0, pattern, min, max, clip_min, clip_max, verbose);
  return Add(TYPE_PATTERNS, name, 0, pattern, 0, 0, 0, 0, verbose);
}

bool DnnLabelCompiler::Add(std::uint8_t type, const std::string& name, std::uint8_t variant,
                           const std::string& pattern, double min, double max, double clip_min, double clip_max,
                           bool verbose) {
  // Unescaping waits until the marker test is done, as that test needs the "%%" pairs: raw "%%%d"
  // has a marker, but its unescaped form "%%d" would be judged to have none.
  const std::string text = detail::UnescapePattern(pattern);
  const QuestionScale scale{min, max, clip_min, clip_max};
  bool added = false;
  switch (type) {
    case TYPE_RESERVED: added = AddReserved(name, scale); break;
    case TYPE_PATTERNS: {
      const unsigned int question = table_.AddQuestion(text);
      added = question != QuestionTable::INVALID_QUESTION;
      if (added) indices_.push_back(question);
      break;
    }
    case TYPE_INT: added = AddInt(text, scale); break;
    case TYPE_MUSICAL_PITCH_ABS:
    case TYPE_MUSICAL_PITCH_DELTA:
    case TYPE_MUSICAL_DYNAMIC: {
      LabelContextExtractor field;
      const char* const* table = MUSICAL_DYNAMIC_PATTERNS;
      std::size_t length = std::size(MUSICAL_DYNAMIC_PATTERNS);
      // The variant indexes the delimiter arrays, so it is checked first. A variant out of range
      // skips Create and leaves the decision to IsValid on the default-constructed field.
      if (type == TYPE_MUSICAL_PITCH_ABS && variant < 3) {
        field = LabelContextExtractor::Create(analyzer_, MUSICAL_PITCH_ABS_LEFT_DELIMITERS[variant],
                                              MUSICAL_PITCH_ABS_RIGHT_DELIMITERS[variant]);
        table = MUSICAL_PITCH_ABS_PATTERNS;
        length = std::size(MUSICAL_PITCH_ABS_PATTERNS);
      } else if (type == TYPE_MUSICAL_PITCH_DELTA && variant < 2) {
        field = LabelContextExtractor::Create(analyzer_, MUSICAL_PITCH_DELTA_LEFT_DELIMITERS[variant],
                                              MUSICAL_PITCH_DELTA_RIGHT_DELIMITERS[variant]);
        table = MUSICAL_PITCH_DELTA_PATTERNS;
        length = std::size(MUSICAL_PITCH_DELTA_PATTERNS);
      } else if (type == TYPE_MUSICAL_DYNAMIC) {
        field = LabelContextExtractor::Create(analyzer_, "-", "^");
      }
      added = field.IsValid() && AddContext(std::make_unique<SpecialQuestion>(field, table, length));
      break;
    }
    case TYPE_ja_JP_HL: {
      const LabelContextExtractor accent = LabelContextExtractor::Create(analyzer_, "/A:", "+");
      const LabelContextExtractor mora = LabelContextExtractor::Create(analyzer_, "+", "+");
      added = accent.IsValid() && mora.IsValid() &&
              AddContext(std::make_unique<HLQuestion>(accent, mora, name == "C-ja_JP_H"));
      break;
    }
    default: break;
  }
  // The kind joins only with its question, so that kinds and indices never part after a refused line.
  if (!added) return false;
  kinds_.push_back(type);
  if (verbose) {
    std::cout << kinds_.size() - 1 << " " << name << " {" << text << "} MIN=" << min << " MAX=" << max
              << " CLIP_MIN=" << clip_min << " CLIP_MAX=" << clip_max << "\n";
  }
  return true;
}

bool DnnLabelCompiler::AddReserved(const std::string& name, const QuestionScale& scale) {
  for (std::uint8_t id = 0; id < ReservedQuestion::COUNT; ++id) {
    const std::string_view prefix(ReservedQuestion::RESERVED_NAMES[id]);
    // Ids are tried in table order and the first prefix that fits wins, so where one reserved name
    // begins another, their order matters.
    if (!StartsWith(name, ReservedQuestion::RESERVED_NAMES[id])) continue;
    std::string argument;
    if (id == ReservedQuestion::COSINE || id == ReservedQuestion::STATE_INDEX) {
      // Up to the closing parenthesis, the name's last character.
      if (name.size() <= prefix.size() + 1) return false;
      // With a prefix of 10 characters and a name of 13, the argument is the 2 characters from
      // index 10; the last character is dropped whatever it is. The check above refuses a name
      // that would leave the argument empty.
      argument = name.substr(prefix.size(), name.size() - 1 - prefix.size());
    }
    // The size before the append is the index the new question is about to get, so this must
    // precede push_back.
    indices_.push_back(static_cast<std::uint32_t>(reserved_.size()));
    reserved_.push_back(std::make_unique<ReservedQuestion>(id, scale, argument));
    return true;
  }
  return false;
}

// For "*-%d+*" the marker is at 2, left is "-" and right is "+". Text behind the first "*" after
// the marker is ignored, and without such a "*" the right delimiter runs to the end of the
// pattern.
bool DnnLabelCompiler::AddInt(const std::string& pattern, const QuestionScale& scale) {
  const std::size_t marker = pattern.find("%d");
  if (marker == std::string::npos) return false;
  // The text before the marker, without its leading "*", must be a plain delimiter.
  const std::size_t left_begin = std::min(pattern.find_first_not_of('*'), marker);
  const std::string left = pattern.substr(left_begin, marker - left_begin);
  if (left.find('*') != std::string::npos) return false;
  const std::size_t right_begin = marker + 2;
  const std::string right = pattern.substr(right_begin, pattern.find('*', right_begin) - right_begin);
  const LabelContextExtractor field = LabelContextExtractor::Create(analyzer_, left, right);
  return field.IsValid() && AddContext(std::make_unique<IntQuestion>(field, scale));
}

// Always true, so that callers can put it last in a chain of validity checks; a failed check then
// leaves both lists untouched.
bool DnnLabelCompiler::AddContext(std::unique_ptr<IContextCompiler> question) {
  indices_.push_back(static_cast<std::uint32_t>(contexts_.size()));
  contexts_.push_back(std::move(question));
  return true;
}

StatusCode DnnLabelCompiler::Compile(const AnalyzedContext& context, const ITimingInfoGetter::TimingInfo& timing,
                                     double* vector, std::size_t begin, std::size_t end) const {
  // The passes fill disjoint dimensions of the same range. After a refusal the entries already
  // written stay in the vector and the position pass is not run.
  const StatusCode status = CompileContext(context, vector, begin, end);
  if (!(status == StatusCode::CODE_SUCCESS)) return status;
  return CompilePosition(timing, vector, begin, end);
}

StatusCode DnnLabelCompiler::CompileContext(const AnalyzedContext& context, double* vector, std::size_t begin,
                                            std::size_t end) const {
  const std::size_t last = std::min(end, kinds_.size());
  // The index is absolute, not relative to begin: a range starting at 5 writes vector[5] first. An
  // empty range, or one past the last dimension, writes nothing and succeeds.
  for (std::size_t i = begin; i < last; ++i) {
    if (kinds_[i] == TYPE_RESERVED) continue;
    // For this kind the index counts in table_; for the other label kinds it counts in contexts_.
    if (kinds_[i] == TYPE_PATTERNS) {
      if (indices_[i] >= table_.GetQuestionCount()) return StatusCode::CODE_LOGIC_ERROR;
      vector[i] = table_.GetQuestion(indices_[i]).Match(context) ? 1.0 : 0.0;
    } else if (!contexts_[indices_[i]]->Compile(context, &vector[i])) {
      return StatusCode::CODE_LOGIC_ERROR;
    }
  }
  return StatusCode::CODE_SUCCESS;
}

StatusCode DnnLabelCompiler::CompilePosition(const ITimingInfoGetter::TimingInfo& timing, double* vector,
                                             std::size_t begin, std::size_t end) const {
  const std::size_t last = std::min(end, kinds_.size());
  for (std::size_t i = begin; i < last; ++i) {
    // Needs the timing record alone, so positions can be refreshed for another frame of the same
    // label without evaluating label questions again.
    if (kinds_[i] == TYPE_RESERVED && !reserved_[indices_[i]]->Compile(timing, &vector[i])) {
      return StatusCode::CODE_LOGIC_ERROR;
    }
  }
  return StatusCode::CODE_SUCCESS;
}

}  // namespace dwsinger2
