#pragma once

#include <memory>

#include "engine/synthesis/api/dw_singer.h"
#include "engine/synthesis/dw_exclusive_synthesizer.h"
#include "engine/synthesis/vocoder/dw_parameter_type.h"

namespace dwsinger2 {

class ILabelWithTime;
class ISynthesizerCreator;

// Where a public parameter id lives in the synthesizer.
enum class ParameterLevel { NONE, PHONEME, STATE, FRAME };

struct ParameterAddress {
  ParameterLevel level = ParameterLevel::NONE;
  ParameterType type = ParameterType::INTERPOLATION_RATIO;
};

// The level and type of a public parameter id; NONE for an unknown id.
ParameterAddress ConvertParameterType(unsigned long id);

// What every voice kind's Initialize reduces to: the session builds the synthesizer from `creator` with
// the singer defaults, and uses the given excitation when asked.
struct DWSingerInternals {
  static unsigned long Initialize(DWSinger& singer, const ISynthesizerCreator& creator, bool use_given_excitation);
  // SetScore with the score's label.
  static unsigned long SetLabel(DWSinger& singer, const ILabelWithTime& label);
  // A singer that keeps no record of what it is given: a further synthesizer of a cut render.
  static std::unique_ptr<DWSinger> MakeSegmentSinger();
  // What the singer was given; null for a further synthesizer of a cut render.
  static const SingerRecord* Record(const DWSinger& singer);
  // The cache of the singer's rendered phrases; null for a further synthesizer of a cut render.
  static PhraseCache* Phrases(const DWSinger& singer);
  // Whether the calling thread has an update of the singer open.
  static bool InMyUpdate(const DWSinger& singer);
  // The singer's session, for tests and benchmarks that reach its hooks and counters.
  static ExclusiveSynthesizer& Session(DWSinger& singer) { return *singer.session_; }
};

}  // namespace dwsinger2
