#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/parameters/dw_timing_info_getter.h"
#include "engine/score/dw_label_analyzer.h"
#include "engine/score/dw_label_context_extractor.h"

namespace dwsinger2 {

// One input dimension answered from a label.
class IContextCompiler {
 public:
  virtual ~IContextCompiler() = default;
  virtual bool Compile(const AnalyzedContext& context, double* value) const = 0;
};

// One input dimension answered from a frame's place in its phoneme and state.
class IPositionCompiler {
 public:
  virtual ~IPositionCompiler() = default;
  virtual bool Compile(const ITimingInfoGetter::TimingInfo& timing, double* value) const = 0;
};

// The range a raw value is clipped to and mapped from onto [0, 1].
struct QuestionScale {
  double min = 0;
  double max = 0;
  double clip_min = 0;
  double clip_max = 0;

  // Clipped to [clip_min, clip_max], then 0 at or below min, 1 at or above max, linear between.
  double Scale(double value) const { return Map(Clip(value)); }
  double Clip(double value) const;
  double Map(double clipped) const;
};

// A number read from one label field and scaled; an empty, "x" or "xx" field answers 0.
class IntQuestion : public IContextCompiler {
 public:
  IntQuestion(const LabelContextExtractor& extractor, const QuestionScale& scale)
      : extractor_(extractor), scale_(scale) {}
  bool Compile(const AnalyzedContext& context, double* value) const override;

 private:
  LabelContextExtractor extractor_;
  QuestionScale scale_;
};

// A position or duration of the frame (ids in RESERVED_NAMES order), scaled; ids 9 and 10 take an argument.
class ReservedQuestion : public IPositionCompiler {
 public:
  static constexpr std::uint8_t COSINE = 9;
  static constexpr std::uint8_t STATE_INDEX = 10;
  static constexpr std::uint8_t COUNT = 17;
  // The question-name prefix of each id.
  static const char* const RESERVED_NAMES[COUNT];

  ReservedQuestion(std::uint8_t id, const QuestionScale& scale, const std::string& argument)
      : id_(id), scale_(scale), argument_(argument) {}
  // False for a cosine curve with a digit other than 0 and 1 or a frame beyond the phoneme, and for a state
  // number below 2 or beyond the phoneme's states.
  bool Compile(const ITimingInfoGetter::TimingInfo& timing, double* value) const override;

 private:
  bool CompileCosine(const ITimingInfoGetter::TimingInfo& timing, double* value) const;

  std::uint8_t id_;
  QuestionScale scale_;
  std::string argument_;
};

// The position of a label field's text in a fixed table, divided by the table's length; 0 when absent.
class SpecialQuestion : public IContextCompiler {
 public:
  SpecialQuestion(const LabelContextExtractor& extractor, const char* const* table, std::size_t length)
      : extractor_(extractor), table_(table), length_(length) {}
  bool Compile(const AnalyzedContext& context, double* value) const override;

 private:
  LabelContextExtractor extractor_;
  const char* const* table_;
  std::size_t length_;
};

// Whether the current mora of a Japanese accent phrase is high (or, for the low question, low): 1 or 0.
class HLQuestion : public IContextCompiler {
 public:
  HLQuestion(const LabelContextExtractor& accent, const LabelContextExtractor& mora, bool high)
      : accent_(accent), mora_(mora), high_(high) {}
  bool Compile(const AnalyzedContext& context, double* value) const override;

 private:
  LabelContextExtractor accent_;
  LabelContextExtractor mora_;
  bool high_;
};

// The fixed tables of the special questions.
extern const char* const MUSICAL_PITCH_ABS_PATTERNS[120];
extern const char* const MUSICAL_PITCH_DELTA_PATTERNS[39];
extern const char* const MUSICAL_DYNAMIC_PATTERNS[11];
// Field delimiters of the left, current and right note's absolute pitch, and of the previous and next interval.
extern const char* const MUSICAL_PITCH_ABS_LEFT_DELIMITERS[3];
extern const char* const MUSICAL_PITCH_ABS_RIGHT_DELIMITERS[3];
extern const char* const MUSICAL_PITCH_DELTA_LEFT_DELIMITERS[2];
extern const char* const MUSICAL_PITCH_DELTA_RIGHT_DELIMITERS[2];

}  // namespace dwsinger2
