/*
 * Passes upstream parameters through and pulls one dimension of each frame towards a gap chosen by
 * the phoneme's context. The gap comes from the first matching pattern in the configured list, and
 * reproducibility and tune set how far the value moves.
 */
#include "engine/parameters/dw_timing_tuner.h"

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_string_tokenizer.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/score/dw_analyzed_label.h"
#include "engine/score/dw_label_format.h"

namespace dwsinger2 {

TimingTuner::TimingTuner(IRandomAccessParameter<double>& upstream, ITimingInfoGetter& getter, std::size_t dimension)
    : upstream_(upstream), getter_(getter), dimension_(dimension), analyzer_(LabelFormat::SINGER), pool_(analyzer_) {}

bool TimingTuner::SetBasicGaps(const std::vector<std::string>& entries) {
  gaps_.clear();
  for (const std::string& entry : entries) {
    const StringTokenizer tokenizer(entry, ":", true);
    const std::vector<std::string>& tokens = tokenizer.GetTokens();
    if (tokens.size() != 2 || tokens[0].empty()) return false;
    // The list order is kept because GapOf stops at the first match, so specific patterns must
    // come before general ones.
    gaps_.push_back({pool_.GetPatternIndex(tokens[0]), FromStr<double>(tokens[1])});
  }
  return true;
}

bool TimingTuner::SetReproducibility(double reproducibility) {
  // Written as a negated range test so that NaN, which fails both comparisons, is refused and the
  // old value stays.
  if (!(reproducibility >= 0 && reproducibility <= 1)) return false;
  reproducibility_ = reproducibility;
  return true;
}

bool TimingTuner::SetTune(double tune) {
  if (!(tune >= -1 && tune <= 1)) return false;
  tune_ = tune;
  return true;
}

void TimingTuner::Clear() {
  label_ = nullptr;
  // Reproducibility 1 and tune 0 are the neutral settings, with which Read returns the upstream
  // values untouched.
  reproducibility_ = 1.0;
  tune_ = 0.0;
  gaps_.clear();
}

bool TimingTuner::Open(const ILabelWithTime& label) {
  if (label_ != nullptr) Close();
  if (!upstream_.Open(label)) return false;
  label_ = &label;
  return true;
}

void TimingTuner::Close() {
  upstream_.Close();
  label_ = nullptr;
}

double TimingTuner::GapOf(const AnalyzedContext& context) const {
  for (const BasicGap& gap : gaps_) {
    if (gap.pattern_index >= pool_.GetSize()) throw SynthesizerException("TimingTuner::Read() Failed to get label pattern.");
    if (pool_.GetPattern(gap.pattern_index)->Match(context)) return gap.gap;
  }
  // A context that matches no pattern is pulled towards 0.
  return 0.0;
}

std::size_t TimingTuner::Read(std::size_t frames, IParameters<double>& out) {
  if (label_ == nullptr) throw SynthesizerException("TimingTuner::Read() Not opened.");
  // dimension_ is a 0-based index, so the vector must be longer than it.
  if (out.GetParameterVectorLength() <= dimension_)
    throw SynthesizerException("TimingTuner::Read() Dimension of parameters is wrong.");
  // Taken before the read, which moves the upstream on; position + k then names the frame behind
  // row k.
  const std::size_t position = upstream_.GetPosition();
  const std::size_t read = upstream_.Read(frames, out);
  if (read == 0 || (tune_ == 0 && reproducibility_ == 1)) return read;
  for (std::size_t k = 0; k < read; ++k) {
    const std::size_t phoneme = getter_.GetTimingInfo(position + k).phoneme;
    const double gap = GapOf(label_->GetContext(phoneme));
    double& value = out.FrameParameterVector(k)[dimension_];
    // With value 10, gap 4, reproducibility 0.5 and tune 0.5, the first step gives 10 - 0.5 * 6 =
    // 7 and the second 7 - 3 * 0.5 = 5.5. Tune 1 lands on the gap, and a negative tune moves away
    // from it.
    const double reproduced = value - (1 - reproducibility_) * (value - gap);
    value = reproduced - (reproduced - gap) * tune_;
  }
  return read;
}

}  // namespace dwsinger2
