/*
 * Answers what callers ask about the loaded song: state timings, frame curves, global values and
 * where a note's phonemes lie. Timings come from two cached vectors, filled from the engine on the
 * first read after SetScoreToDWSinger has emptied them. Generated curves are read from the engine
 * under synthesis_lock_; stored ones come from the wrapper's own arrays and are cut at the song's
 * end time, which is cached until is_end_time_valid_ goes false. The free functions at the end
 * match a note's phoneme names against a phoneme sequence.
 */
#include <algorithm>
#include <stdexcept>

#include "app/document/singer_tags.h"
#include "app/document/song_limits.h"
#include "app/wrapper/dw_singer_wrapper.h"
#include "app/wrapper/singer_utilities.h"

namespace {

// Must match the constant of the same name in the push code, which sets the stream that is unset
// and read here.
constexpr unsigned long TIMING_ID = 1;
// Clocks per entry of a stored curve: entry 48 lies at clock 480.
constexpr int COARSE_TICK = 10;
// The last coarse tick of the longest song: past it a tick's clock may not fit an int.
constexpr int LAST_COARSE_TICK = MAX_SONG_CLOCK / COARSE_TICK;
constexpr double GENERATED_SPAN_SECONDS = 2.5;

// Engine id of the generated curve of a stored kind; other kinds pass unchanged.
unsigned long GeneratedCurveId(size_t kind) {
  switch (kind) {
    case 6: return 8301;
    case 7: return 8302;
    case 8: return 8303;
    case 9: return 8304;
    case 10: return 8305;
    case 12: return 8306;
    default: return static_cast<unsigned long>(kind);
  }
}

}  // namespace

void DWSingerWrapper::GetElapsedTimeParameter(std::vector<double>& out, bool reference) {
  AddBreadcrumb(false, "GetElapsedTimeParameter");
  out.clear();
  if (default_elapsed_time_.empty() && !LoadElapsedTimeParameterFromDWSinger()) {
    AddBreadcrumb(true, "Failed to get parameter.");
    return;
  }
  if (reference) {
    out = default_elapsed_time_;
    return;
  }
  // Moved boundaries mean something only against defaults of the same length; otherwise the
  // defaults become the current timing.
  if (elapsed_time_.size() != default_elapsed_time_.size()) elapsed_time_ = default_elapsed_time_;
  out = elapsed_time_;
}

void DWSingerWrapper::GetPhonemeSequence(std::vector<std::string>& out) const { out = phoneme_sequence_; }

// The forced timing is unset first so that the read gives the engine's own boundaries, not the
// ones set before. The engine is left without forced timing, so moved boundaries have to be sent
// again with SetElapsedTimeParameterToDWSinger.
bool DWSingerWrapper::LoadElapsedTimeParameterFromDWSinger() {
  is_end_time_valid_ = false;
  // The engine keeps its curves when its forced timing goes.
  if (singer_.UnsetParameters(TIMING_ID) != 0) {
    AddBreadcrumb(true, "Failed to unset parameter.");
    return false;
  }
  if (singer_.GetParameters(TIMING_ID, default_elapsed_time_, DW_NO_VALUE, DW_NO_VALUE, true) != 0) {
    AddBreadcrumb(true, "Failed to get parameter.");
    return false;
  }
  return true;
}

// Reads count coarse ticks from first on; a count of -1 asks for a fixed span in seconds. A bad
// range gives an empty result. The generated branch goes through GetFrameParameter, whose stored
// branch comes back here, so the mutual calls end after one step.
void DWSingerWrapper::GetFrameParameterInCoarseTicks(size_t kind, std::vector<double>& out, bool generated,
                                                     int first, int count, bool wait) {
  out.clear();
  if (count < -1 || first < 0 || count == 0 || first > LAST_COARSE_TICK) return;
  count = std::min(count, LAST_COARSE_TICK + 1 - first);
  const TempoTrack& tempo = *score_.tempo_track_;
  const double begin = tempo.TicksToSeconds(COARSE_TICK * first);
  double end = 0;
  if (count == -1) {
    end = begin + GENERATED_SPAN_SECONDS;
    count = tempo.SecondsToTicks(begin + GENERATED_SPAN_SECONDS) / COARSE_TICK - first;
  } else {
    end = tempo.TicksToSeconds(COARSE_TICK * (first + count) + 100);
  }
  if (generated) {
    std::vector<double> frames;
    GetFrameParameter(kind, frames, true, begin, end, wait);
    int firstTick = 0;
    SingerParameterFormatter::ConvertFrameParameterFromTimesToCoarseTicks(tempo, frames, SecondsToFrame(begin), out,
                                                                          firstTick);
    // With a given count the read ran 100 clocks past the range, up to ten ticks too many, which
    // are cut here.
    if (count >= 0 && out.size() > static_cast<size_t>(count)) out.resize(static_cast<size_t>(count));
    return;
  }
  const std::vector<double>* stored = StoredCurve(kind);
  if (stored == nullptr) {
    AddBreadcrumb(true, "Invalid parameter type.");
    return;
  }
  const int size = GetSynthesizedDataSizeInCoarseTicks();
  // Read up to the song's end; past the curve's end nothing is drawn. Values past the song's end stay stored.
  if (first < size) {
    // With first 90, count 20, a song of 100 ticks and a curve of 95 entries, out gets 10 undrawn
    // values, of which the first 5 are then overwritten from the curve. The floor of 0 keeps a
    // negative count from turning into a huge size.
    out.assign(static_cast<size_t>(std::max(std::min(count, size - first), 0)), DW_DONT_OVERWRITE);
    const auto from = static_cast<size_t>(first);
    if (from < stored->size()) {
      const size_t held = std::min(out.size(), stored->size() - from);
      std::copy_n(stored->begin() + static_cast<std::ptrdiff_t>(from), held, out.begin());
    }
  }
}

double DWSingerWrapper::GetFrameParameterValue(size_t kind, bool generated, int tick) {
  if (tick < 0 || tick > LAST_COARSE_TICK) return DW_NO_VALUE;
  const TempoTrack& tempo = *score_.tempo_track_;
  const double begin = tempo.TicksToSeconds(COARSE_TICK * tick);
  const double end = generated ? begin + static_cast<double>(0.005f) : tempo.TicksToSeconds(COARSE_TICK * tick + 10);
  std::vector<double> values;
  GetFrameParameter(kind, values, generated, begin, end, false);
  return values.empty() ? DW_NO_VALUE : values.front();
}

void DWSingerWrapper::GetFrameParameter(size_t kind, std::vector<double>& out, bool generated, double begin,
                                        double end, bool wait) {
  out.clear();
  const bool openBegin = begin == DW_NO_VALUE;
  const bool openEnd = end == DW_NO_VALUE;
  if ((!openBegin && begin < 0) || (!openEnd && end < 0) || (!openBegin && !openEnd && begin >= end)) return;
  if (generated) {
    const juce::ScopedLock lock(synthesis_lock_);
    singer_.GetParameters(GeneratedCurveId(kind), out, begin, end, !wait);
    return;
  }
  const TempoTrack& tempo = *score_.tempo_track_;
  const int first = openBegin ? 0 : tempo.SecondsToTicks(begin) / COARSE_TICK;
  const int last = openEnd ? GetSynthesizedDataSizeInCoarseTicks() : tempo.SecondsToTicks(end) / COARSE_TICK;
  std::vector<double> ticks;
  GetFrameParameterInCoarseTicks(kind, ticks, false, first, last - first, false);
  int firstFrame = 0;
  SingerParameterFormatter::ConvertFrameParameterFromCoarseTicksToTimes(tempo, ticks, first, out, firstFrame);
}

// Rounds down, so a last tick that is only begun is not counted: an end at clock 1999 gives 199. A
// failed refresh gives 0, on which PushStoredCurves sends nothing.
int DWSingerWrapper::GetSynthesizedDataSizeInCoarseTicks() {
  if (!is_end_time_valid_ && !UpdateEndTimeCache()) return 0;
  return score_.tempo_track_->SecondsToTicks(end_time_) / COARSE_TICK;
}

void DWSingerWrapper::AddListenerToGlobalParameterTree(juce::ValueTree::Listener* listener) {
  global_parameters_.addListener(listener);
}

void DWSingerWrapper::RemoveListenerToGlobalParameterTree(juce::ValueTree::Listener* listener) {
  global_parameters_.removeListener(listener);
}

void DWSingerWrapper::GetGlobalInterpolationRatio(std::vector<double>& out) {
  const juce::ScopedLock lock(synthesis_lock_);
  if (singer_.GetGlobalInterpolationRatio(out, false) != 0) {
    AddBreadcrumb(true, "Failed to get global interpolation ratio");
  }
}

double DWSingerWrapper::GetGlobalParameter(DWGlobalParameterID id) const {
  // The bounds also guard the index into global_param_attributes below.
  if (id < GLOBAL_TUNE || id > GLOBAL_HUSKINESS) return 0.0;
  const juce::ScopedLock lock(synthesis_lock_);
  try {
    switch (id) {
      case GLOBAL_TUNE: return singer_.GetGlobalTuneShift();
      case GLOBAL_VIBRATO_AMPLITUDE: return singer_.GetGlobalVibratoAmplitudeRatio();
      case GLOBAL_VIBRATO_FREQUENCY: return singer_.GetGlobalVibratoFrequencyRatio();
      case GLOBAL_ALPHA: return singer_.GetGlobalAlphaShift();
      case GLOBAL_HUSKINESS: return singer_.GetGlobalHuskyShift();
    }
  } catch (const std::logic_error&) {
    // No synthesizer yet: the track's own value.
  }
  return static_cast<double>(global_parameters_.getProperty(global_param_attributes[id], 0.0));
}

bool DWSingerWrapper::IsGlobalParameterAvailable() const { return is_analyzer_valid_ && voice_information_.isValid(); }

double DWSingerWrapper::GetVocoderLogF0Shift() const { return vocoder_log_f0_shift_; }

// first and last are the search range on entry and the matched run on success; on false they stay
// as they were. A note that starts before the clock of measure 1 has no run.
bool FindPhonemeOfNote(const Score& score, const juce::ValueTree& note, std::vector<std::string>::iterator& first,
                       std::vector<std::string>::iterator& last) {
  if (!note.hasProperty(ATTRIBUTE_CLOCK) || !note.hasProperty(ATTRIBUTE_PHONEME)) return false;
  if (static_cast<int>(note.getProperty(ATTRIBUTE_CLOCK)) < score.time_signature_track_->GetMeasureClock(1)) {
    return false;
  }
  juce::StringArray names;
  if (!SingerUtilities::SplitPhonemeNames(note.getProperty(ATTRIBUTE_PHONEME).toString(), names) || names.isEmpty()) {
    return false;
  }
  auto start = first;
  for (;;) {
    auto match = std::find(start, last, names[0].toStdString());
    if (match == last) return false;
    auto position = match + 1;
    int name = 1;
    for (; name < names.size(); ++name, ++position) {
      // Too few phonemes are left for this start, so no later start can fit either.
      if (position == last) return false;
      if (*position != names[name].toStdString()) break;
    }
    if (name == names.size()) {
      first = match;
      last = position;
      return true;
    }
    // The search restarts one past the failed match, not where it broke off: for names a b in a a
    // b, the run begins at the second a.
    start = match + 1;
  }
}

// Skips the runs of the notes before noteIndex so that repeated lyrics find their own phonemes.
// With the sequence sil k a k a sil and two notes of k a, note 0 takes entries 1 and 2, the search
// for note 1 starts at 3, and the result is index 3, count 2. An earlier note without a match
// moves nothing.
bool GetPhonemeIndex(const Score& score, int noteIndex, const std::vector<std::string>& phonemes, int& index,
                     int& count) {
  std::vector<std::string> sequence = phonemes;
  auto first = sequence.begin();
  auto last = sequence.end();
  const int notes = score.note_track_.events_.getNumChildren();
  for (int i = 0; i < noteIndex && i < notes; ++i) {
    auto runFirst = first;
    auto runLast = sequence.end();
    if (FindPhonemeOfNote(score, score.note_track_.events_.getChild(i), runFirst, runLast)) first = runLast;
  }
  last = sequence.end();
  const juce::ValueTree note = score.note_track_.CreateCopyOfEvent(noteIndex);
  if (!FindPhonemeOfNote(score, note, first, last)) return false;
  index = static_cast<int>(first - sequence.begin());
  count = static_cast<int>(last - first);
  return true;
}
