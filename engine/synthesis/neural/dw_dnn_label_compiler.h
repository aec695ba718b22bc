#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/dw_status_code.h"
#include "engine/foundation/dw_stream.h"
#include "engine/parameters/dw_timing_info_getter.h"
#include "engine/score/dw_label_analyzer.h"
#include "engine/score/dw_label_pattern_pool.h"
#include "engine/score/dw_question_table.h"
#include "engine/synthesis/neural/dw_dnn_label_questions.h"

namespace dwsinger2 {

// Builds a network's input vector for one frame from its label and its place in the phoneme and state.
// A question set configures it, one line per dimension:
//
//   name [{pattern}] [MIN=v] [MAX=v] [CLIP_MIN=v] [CLIP_MAX=v] [# comment]
//
// Lines without a pattern are reserved position questions; a pattern with a "%d" marker reads a number from
// the label field it marks; a pattern without one is a yes/no question over the label; a few name prefixes
// select the note pitch, interval, dynamics and Japanese accent questions.
class DnnLabelCompiler {
 public:
  static constexpr std::uint8_t TYPE_NONE = 0;
  static constexpr std::uint8_t TYPE_RESERVED = 1;
  static constexpr std::uint8_t TYPE_PATTERNS = 2;
  static constexpr std::uint8_t TYPE_INT = 3;
  static constexpr std::uint8_t TYPE_MUSICAL_PITCH_ABS = 4;
  static constexpr std::uint8_t TYPE_MUSICAL_PITCH_DELTA = 5;
  static constexpr std::uint8_t TYPE_MUSICAL_DYNAMIC = 6;
  static constexpr std::uint8_t TYPE_ja_JP_HL = 7;

  // The analyzer and pool must outlive the compiler.
  DnnLabelCompiler(const LabelAnalyzer& analyzer, LabelPatternPool& pool) : analyzer_(analyzer), table_(pool) {}
  virtual ~DnnLabelCompiler() = default;
  DnnLabelCompiler(const DnnLabelCompiler&) = delete;
  DnnLabelCompiler& operator=(const DnnLabelCompiler&) = delete;

  void Clear();
  // Clears, then reads a 64-bit byte length and that many bytes of question-set text; length 0 gives an
  // empty compiler.
  StatusCode Load(IInputStream& stream);
  // CODE_IO_ERROR at the first line ConvertLine refuses; the lines before it stay loaded.
  StatusCode LoadFromAscii(IInputStream& stream, bool verbose);
  // Adds the question of one non-comment line. Refuses an empty name, a line that starts with a blank, a "{"
  // without "}", a token of another form and values that do not fit the kind of question.
  bool ConvertLine(const std::string& line, bool verbose);
  // Appends one dimension of the given kind; false, adding nothing, when the question cannot be built.
  bool Add(std::uint8_t type, const std::string& name, std::uint8_t variant, const std::string& pattern, double min,
           double max, double clip_min, double clip_max, bool verbose);

  // Writes vector[i] for every dimension begin <= i < min(end, N); CODE_LOGIC_ERROR when a question refuses.
  StatusCode Compile(const AnalyzedContext& context, const ITimingInfoGetter::TimingInfo& timing, double* vector,
                     std::size_t begin, std::size_t end) const;
  // The label questions alone.
  StatusCode CompileContext(const AnalyzedContext& context, double* vector, std::size_t begin, std::size_t end) const;
  // The position questions alone.
  StatusCode CompilePosition(const ITimingInfoGetter::TimingInfo& timing, double* vector, std::size_t begin,
                             std::size_t end) const;

  std::size_t GetNumDimensions() const { return kinds_.size(); }
  std::uint8_t GetType(std::size_t dimension) const { return kinds_.at(dimension); }

 private:
  bool AddReserved(const std::string& name, const QuestionScale& scale);
  bool AddInt(const std::string& pattern, const QuestionScale& scale);
  bool AddContext(std::unique_ptr<IContextCompiler> question);

  const LabelAnalyzer& analyzer_;
  std::vector<std::uint8_t> kinds_;
  QuestionTable table_;
  std::vector<std::uint32_t> indices_;  // per dimension: the question's index in the list of its kind
  std::vector<std::unique_ptr<IPositionCompiler>> reserved_;
  std::vector<std::unique_ptr<IContextCompiler>> contexts_;
};

}  // namespace dwsinger2
