#include <algorithm>
#include <cmath>

#include "app/document/singer_tags.h"
#include "app/document/song_limits.h"
#include "app/services/config.h"
#include "app/wrapper/dw_singer_wrapper.h"
#include "app/wrapper/duration_parameter_save.h"
#include "engine/foundation/dw_status_code.h"
#include "engine/synthesis/api/dw_analyzed_score.h"
#include "engine/synthesis/api/dw_score.h"

namespace {

constexpr unsigned long TIMING_ID = 1;
constexpr int COARSE_TICK = 10;
constexpr size_t STATES = 5;  // timing entries per phoneme
constexpr double SHORTEST_STATE = 0.005;
constexpr double SNAP_DISTANCE = static_cast<double>(0.005f);
constexpr double SLACK = 1e-10;
// What the engine answers for a curve stream the voice has no editor for: a refused value when it is set, an
// unknown error when it is cleared. Such a stream is skipped, not a failure.
constexpr unsigned long REFUSED_VALUE = dwsinger2::StatusCode::CODE_INVALID_INPUT_ERROR;
constexpr unsigned long LACKING_STREAM = dwsinger2::StatusCode::CODE_UNKNOWN_ERROR;

// Every state lasts at least 5 ms: a state made too short pushes the next boundary later, unless that boundary
// already lies past its default, when the earlier one gives way. False when the default itself is too tight or
// the repair does not settle within entries² backward steps.
bool RepairTiming(std::vector<double>& timing, const std::vector<double>& reference) {
  const size_t n = std::min(timing.size(), reference.size());
  const unsigned long long limit = static_cast<unsigned long long>(n) * n;
  unsigned long long backSteps = 0;
  size_t i = 0;
  while (i < n) {
    const double lower = i == 0 ? SHORTEST_STATE : timing[i - 1] + SHORTEST_STATE - SLACK;
    if (timing[i] >= lower) {
      ++i;
      continue;
    }
    const double referenceLower = i == 0 ? SHORTEST_STATE : reference[i - 1] + SHORTEST_STATE - SLACK;
    if (referenceLower > reference[i]) return false;
    if (i > 0 && timing[i] > reference[i]) {
      if (++backSteps > limit) return false;
      timing[i - 1] = timing[i] - SHORTEST_STATE;
      --i;
    } else {
      timing[i] = i == 0 ? SHORTEST_STATE : timing[i - 1] + SHORTEST_STATE;
    }
  }
  return true;
}

}  // namespace

int DWSingerWrapper::LastDrawnClock() const {
  std::int64_t last = -1;
  for (const std::vector<double>& curve : frame_parameter_changes_) {
    const size_t drawn = DrawnLength(curve);
    if (drawn > 0) last = std::max<std::int64_t>(last, static_cast<std::int64_t>(drawn) * COARSE_TICK);
  }
  return static_cast<int>(std::min<std::int64_t>(last, MAX_SONG_CLOCK));
}

int DWSingerWrapper::LastEditedClock() const {
  std::int64_t last = LastDrawnClock();
  // Only the boundaries the user moved: the default ones end where the song does.
  for (size_t i = 0; i < elapsed_time_.size() && i < default_elapsed_time_.size(); ++i) {
    const double seconds = elapsed_time_[i];
    if (seconds == DW_DONT_OVERWRITE || seconds == default_elapsed_time_[i]) continue;
    last = std::max<std::int64_t>(last, score_.tempo_track_->SecondsToTicks(seconds));
  }
  return static_cast<int>(std::min<std::int64_t>(last, MAX_SONG_CLOCK));
}

bool DWSingerWrapper::AnalyseSong(bool lyricOnly, dwsinger2::DWAnalyzedScore& analysed, int leastEnd) {
  dwsinger2::DWScore engineScore;
  if (!score_.CopyToDWScore(engineScore, voice_information_.getChildWithName(TAG_SPECIAL_SYMBOL), true, lyricOnly,
                            leastEnd)) {
    AddBreadcrumb(true, "Failed to copy Score to DWScore.");
    return false;
  }
  if (analyzer_.Analyze(engineScore, analysed) != 0) {
    AddBreadcrumb(true, "Failed to analyze score.");
    return false;
  }
  return true;
}

bool DWSingerWrapper::SetScoreToDWSinger() {
  AddBreadcrumb(false, "SetScoreToDWSinger");
  if (!is_analyzer_valid_ || !voice_information_.isValid()) return false;
  // The song runs on to the last value the user drew or timed, so that nothing past the notes is cut.
  const int leastEnd = LastEditedClock();
  dwsinger2::DWAnalyzedScore analysed;
  if (!AnalyseSong(false, analysed, leastEnd)) return false;
  ForgetSentCurves();
  if (singer_.SetScore(analysed) != 0) {
    AddBreadcrumb(true, "Failed to set analyzed score.");
    return false;
  }
  sung_drawn_end_ = LastDrawnClock();
  is_end_time_valid_ = false;
  analysed.GetPhonemeSequence(phoneme_sequence_, true);
  std::vector<unsigned long> boundaries;
  analysed.GetNoteBoundarySequence(boundaries);
  score_.SetPhoneme(phoneme_sequence_, boundaries, false);

  default_phonemes_end_ = leastEnd;
  default_phonemes_due_ = open_edits_ > 0;
  if (!default_phonemes_due_ && !WriteDefaultPhonemes()) return false;
  default_elapsed_time_.clear();
  elapsed_time_.clear();
  return true;
}

bool DWSingerWrapper::WriteDefaultPhonemes() {
  // The phonemes the lyrics alone give; the engine never sings them.
  default_phonemes_due_ = false;
  dwsinger2::DWAnalyzedScore lyricAnalysis;
  if (!AnalyseSong(true, lyricAnalysis, default_phonemes_end_)) return false;
  std::vector<std::string> defaultPhonemes;
  std::vector<unsigned long> boundaries;
  lyricAnalysis.GetPhonemeSequence(defaultPhonemes, true);
  lyricAnalysis.GetNoteBoundarySequence(boundaries);
  score_.SetPhoneme(defaultPhonemes, boundaries, true);
  return true;
}

bool DWSingerWrapper::SetElapsedTimeParameterToDWSinger(const std::vector<double>& timing) {
  AddBreadcrumb(false, "SetElapsedTimeParameterToDWSinger");
  is_end_time_valid_ = false;
  if (default_elapsed_time_.empty()) {
    std::vector<double> reference;
    GetElapsedTimeParameter(reference, true);
    if (reference.empty()) {
      AddBreadcrumb(true, "Failed to get duration parameter.");
      return false;
    }
  }
  // A timing laid out for another phoneme sequence would move the wrong boundaries.
  if (!timing.empty() && timing.size() != default_elapsed_time_.size()) return false;
  ForgetSentCurves();
  for (const FrameParamAttribute& kind : FRAME_PARAM_ATTRIBUTE_TABLE) {
    const unsigned long status = singer_.UnsetParameters(kind.id);
    if (status != 0 && status != LACKING_STREAM) {
      AddBreadcrumb(true, juce::String("Failed to unset ") + kind.frame_tag + " parameter.");
      AddBreadcrumb(true, "Failed to unset parameters.");
      return false;
    }
  }
  elapsed_time_ = timing;
  for (size_t i = 0; i < elapsed_time_.size() && i < default_elapsed_time_.size(); ++i) {
    if (std::abs(default_elapsed_time_[i] - elapsed_time_[i]) <= SNAP_DISTANCE) {
      elapsed_time_[i] = default_elapsed_time_[i];
    }
  }
  if (!RepairTiming(elapsed_time_, default_elapsed_time_)) {
    AddBreadcrumb(true, "Failed to set changes of duration parameter.");
    return false;
  }
  if (singer_.SetParameters(TIMING_ID, elapsed_time_) != 0) {
    AddBreadcrumb(true, "Failed to set duration parameter.");
    return false;
  }
  if (!PushStoredCurves(-1, false)) {
    AddBreadcrumb(true, "Failed to set parameters.");
    return false;
  }
  return true;
}

bool DWSingerWrapper::SetFrameParametersToDWSinger() { return PushStoredCurves(-1, false); }

bool DWSingerWrapper::HandChangedCurvesToDWSinger() { return PushStoredCurves(-1, true); }

bool DWSingerWrapper::SetFrameParameterToDWSinger(size_t kind) {
  const int row = FrameParamRow(kind);
  return row < 0 || PushStoredCurves(row, true);
}

bool DWSingerWrapper::PushStoredCurves(int row, bool onlyChanged) {
  AddBreadcrumb(false, "SetFrameParametersToDWSinger");
  auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
  if (messageManager != nullptr && !messageManager->isThisTheMessageThread()) {
    // The stored curves are the message thread's.
    juce::WeakReference<DWSingerWrapper> self(this);
    juce::MessageManager::callAsync([self, row, onlyChanged] {
      if (auto* wrapper = self.get()) wrapper->PushStoredCurves(row, onlyChanged);
    });
    return true;
  }
  // Without a voice the engine has no song to take curves for; they stay stored for the next one.
  if (!IsVoiceLoaded()) return true;
  // Curves that now reach past the sung song's end, or no longer reach where it was lengthened to, sing the song
  // again first to the length they need; the curves follow. The engine itself sings on to a later timing end.
  const std::int64_t closed = score_.GetClosedEnd();
  if (std::max<std::int64_t>(closed, LastDrawnClock()) != std::max<std::int64_t>(closed, sung_drawn_end_)) {
    return SingAgainWithTiming();
  }
  const int size = GetSynthesizedDataSizeInCoarseTicks();
  if (size <= 0) return true;
  dwsinger2::DWSongUpdate update;
  std::vector<size_t> rows;
  for (size_t r = 0; r < FRAME_PARAM_ATTRIBUTE_TABLE.size(); ++r) {
    if (row >= 0 && r != static_cast<size_t>(row)) continue;
    // The drawn part inside the song, and one "nothing drawn" after it so that the frames before the next coarse
    // tick keep the last value. The engine takes frames past a curve's end, and an empty curve, as nothing drawn.
    const std::vector<double>& stored = frame_parameter_changes_[r];
    const size_t drawn = std::min(DrawnLength(stored), static_cast<size_t>(size));
    std::vector<double> ticks(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(drawn));
    if (drawn > 0 && drawn < static_cast<size_t>(size)) ticks.push_back(DW_DONT_OVERWRITE);
    std::vector<double> frames;
    int firstFrame = 0;
    SingerParameterFormatter::ConvertFrameParameterFromCoarseTicksToTimes(*score_.tempo_track_, ticks, 0, frames,
                                                                          firstFrame);
    if (onlyChanged && sent_curves_known_[r] && sent_curves_[r] == frames) continue;
    sent_curves_known_[r] = false;
    sent_curves_[r] = frames;
    update.SetParameters(FRAME_PARAM_ATTRIBUTE_TABLE[r].id, std::move(frames));
    rows.push_back(r);
  }
  if (update.IsEmpty()) return true;
  // The curves go in one update, with the clears of the streams the voice lacks.
  singer_.BeginUpdate();
  singer_.ApplyUpdate(update);
  bool pushed = true;
  for (size_t i = 0; i < rows.size(); ++i) {
    const FrameParamAttribute& kind = FRAME_PARAM_ATTRIBUTE_TABLE[rows[i]];
    const unsigned long status = update.GetItemStatus(i);
    if (status == 0 || (status == REFUSED_VALUE && singer_.UnsetParameters(kind.id) == LACKING_STREAM)) {
      sent_curves_known_[rows[i]] = true;
      continue;
    }
    AddBreadcrumb(true, juce::String("Failed to set ") + kind.frame_tag + " parameter.");
    pushed = false;
  }
  singer_.EndUpdate();
  return pushed;
}

bool DWSingerWrapper::SingToTheCarriedEdits(const std::function<bool()>& sing) {
  const std::int64_t closed = score_.GetClosedEnd();
  const std::int64_t before = std::max<std::int64_t>(LastEditedClock(), closed);
  if (!sing()) return false;
  const std::int64_t after = std::max<std::int64_t>(LastEditedClock(), score_.GetClosedEnd());
  return after == before || sing();
}

bool DWSingerWrapper::SingAgainWithTiming() {
  const std::vector<double> timing = elapsed_time_;
  const std::vector<double> defaults = default_elapsed_time_;
  if (!SetScoreToDWSinger()) return false;
  std::vector<double> reference;
  GetElapsedTimeParameter(reference, true);
  // Boundaries the user left at their default take the new song's default; moved ones stay where they were. Only
  // the closing rests differ: when they come out as other pauses, the states before the old final one are kept.
  std::vector<double> carried = reference;
  const size_t common = std::min({timing.size(), defaults.size(), reference.size()});
  const size_t kept = timing.size() == reference.size() ? common : common - std::min<size_t>(common, STATES);
  for (size_t i = 0; i < kept; ++i) {
    if (timing[i] != defaults[i]) carried[i] = timing[i];
  }
  return SetElapsedTimeParameterToDWSinger(carried);
}

unsigned long DWSingerWrapper::SetGlobalParameter(DWGlobalParameterID id, double value) {
  AddBreadcrumb(false, "SetGlobalParameter");
  is_end_time_valid_ = false;
  ForgetSentCurves();
  switch (id) {
    case GLOBAL_TUNE: return singer_.SetGlobalTuneShift(value);
    case GLOBAL_VIBRATO_AMPLITUDE: return singer_.SetGlobalVibratoAmplitudeRatio(value);
    case GLOBAL_VIBRATO_FREQUENCY: return singer_.SetGlobalVibratoFrequencyRatio(value);
    case GLOBAL_ALPHA: return singer_.SetGlobalAlphaShift(value);
    case GLOBAL_HUSKINESS: return singer_.SetGlobalHuskyShift(value);
  }
  return 5;
}

unsigned long DWSingerWrapper::SetVocoderLogF0Shift(double value) {
  AddBreadcrumb(false, "SetVocoderLogF0Shift");
  is_end_time_valid_ = false;
  ForgetSentCurves();
  // The host's audio carries the pitch: the stored shift reaches the engine when the mode goes off. A shift the
  // engine refuses is not kept, so that the saved state says what the engine sings.
  const unsigned long status = excitation_mode_ ? 0 : singer_.SetVocoderLogF0Shift(value);
  if (status == 0) vocoder_log_f0_shift_ = value;
  return status;
}

juce::ValueTree DWSingerWrapper::GetGlobalInterpolationRatio() const {
  const juce::ValueTree styles = voice_information_.getChildWithName(TAG_EMOTION_LIST);
  return styles.isValid() ? styles.createCopy() : juce::ValueTree();
}

void DWSingerWrapper::CheckAndRemovePastAnalyzedPhoneme() {
  for (juce::ValueTree note : score_.note_track_.events_) {
    if (!note.hasProperty(ATTRIBUTE_PAST_ANALYZED_PHONEME)) continue;
    if (note[ATTRIBUTE_PAST_ANALYZED_PHONEME].toString() == note[ATTRIBUTE_DEFAULT_PHONEME].toString()) {
      note.removeProperty(ATTRIBUTE_PAST_ANALYZED_PHONEME, nullptr);
    }
  }
}

void DWSingerWrapper::AdjustElapsedTimeParameter(const std::vector<double>& savedTiming, std::vector<double>& timing,
                                                 Score& savedSong, bool convertThroughTempo) {
  // Today's analysis of the saved song; a failure leaves it without phonemes and so without events.
  dwsinger2::DWScore engineScore;
  savedSong.CopyToDWScore(engineScore, voice_information_.getChildWithName(TAG_SPECIAL_SYMBOL), true, false);
  static const char* const languageCodes[] = {"je", "e", "tc", "k"};
  const int language = voice_language_id_ >= 0 && voice_language_id_ <= 3 ? voice_language_id_ : 1;
  dwsinger2::DWAnalyzer analyzer;
  analyzer.Load(languageCodes[language], DEFAULT_SONG_DICT_DIR().getFullPathName().toStdString(), "");
  dwsinger2::DWAnalyzedScore analysed;
  analyzer.Analyze(engineScore, analysed);
  std::vector<std::string> savedPhonemes;
  std::vector<unsigned long> boundaries;
  analysed.GetPhonemeSequence(savedPhonemes, true);
  analysed.GetNoteBoundarySequence(boundaries);
  savedSong.SetPhoneme(savedPhonemes, boundaries, false);

  std::vector<DurationParameterSave::Event> savedEvents;
  std::vector<DurationParameterSave::Event> events;
  if (!DurationParameterSave::GetEventSequence(savedPhonemes, savedSong, savedEvents)) savedEvents.clear();
  if (!DurationParameterSave::GetEventSequence(phoneme_sequence_, score_, events)) events.clear();
  if (savedEvents.empty()) return;
  const int threshold = std::max(savedSong.time_signature_track_->GetMeasureClock(1),
                                 score_.time_signature_track_->GetMeasureClock(1));
  const auto carry = [&](int from, int to) {
    if (from < 0 || to < 0 || static_cast<size_t>(from) >= savedTiming.size() ||
        static_cast<size_t>(to) >= timing.size()) {
      return;
    }
    const double value = savedTiming[static_cast<size_t>(from)];
    if (value == DW_DONT_OVERWRITE) return;
    timing[static_cast<size_t>(to)] =
        convertThroughTempo ? MoveSecondsBetweenTempoMaps(*savedSong.tempo_track_, *score_.tempo_track_, value) : value;
  };
  size_t i = 0;
  size_t j = 0;
  while (i < savedEvents.size() && j < events.size()) {
    const DurationParameterSave::Event& saved = savedEvents[i];
    const DurationParameterSave::Event& now = events[j];
    if (saved.states.isEmpty() || now.states.isEmpty()) {
      ++i;
      ++j;
      continue;
    }
    if (saved.clock < threshold) {
      ++i;
      continue;
    }
    if (now.clock < threshold) {
      ++j;
      continue;
    }
    if (saved.states.getLength() == now.states.getLength()) {
      for (int k = 0; k < saved.states.getLength(); ++k) carry(saved.states.getStart() + k, now.states.getStart() + k);
    } else {
      carry(saved.states.getStart(), now.states.getStart());
    }
    ++i;
    ++j;
  }
}
