/*
 * Turns the track into the tree that is saved and applies the parameter part of such a tree again.
 * AddStateInformation builds each section apart from the live data and swaps it in for the child
 * of the same type, so saving twice into one tree does not pile up sections. A timing is written
 * as its differences from the default one, which is why LoadParameterChanges fetches the engine's
 * default timing before it rebuilds the saved one.
 */
#include <cmath>

#include "app/document/singer_tags.h"
#include "app/wrapper/dw_singer_wrapper.h"

namespace {

// Replaces the first child of the element's type by a deep copy of it, appended at the end. An invalid
// element changes nothing.
void ReplaceChild(juce::ValueTree& state, const juce::ValueTree& element) {
  if (!element.isValid()) return;
  const juce::ValueTree old = state.getChildWithName(element.getType());
  if (old.isValid()) state.removeChild(old, nullptr);
  // The copy matters: a ValueTree is a handle to shared data, and global_parameters_ comes in here
  // as the live tree.
  state.appendChild(element.createCopy(), nullptr);
}

// The voice record's lists in the order the catalogue makes them; other children follow in their own order.
struct VoiceChildOrder {
  static int Rank(const juce::ValueTree& child) {
    const juce::Identifier type = child.getType();
    if (type == TAG_NEURAL_VOCODER_LIST) return 0;
    if (type == TAG_SPECIAL_SYMBOL) return 1;
    if (type == TAG_EMOTION_LIST) return 2;
    return 3;
  }
  static int compareElements(const juce::ValueTree& a, const juce::ValueTree& b) { return Rank(a) - Rank(b); }
};

// The record as the state keeps it: without this machine's hashes and library names, and with its children in
// a fixed order, so that an unchanged track saves the same bytes however the record was loaded.
juce::ValueTree VoiceRecordForState(const juce::ValueTree& voice) {
  juce::ValueTree record = voice.createCopy();
  VoiceChildOrder order;
  // The last argument keeps children of equal rank in their order, which the catch-all rank 3
  // relies on.
  record.sort(order, nullptr, true);
  record.removeProperty(ATTRIBUTE_VOICE_HASH, nullptr);
  record.removeProperty(ATTRIBUTE_VOICE_LIB_FILE_NAME, nullptr);
  record.removeProperty(ATTRIBUTE_VOICE_LIB_HASH, nullptr);
  juce::ValueTree vocoders = record.getChildWithName(TAG_NEURAL_VOCODER_LIST);
  for (juce::ValueTree vocoder : vocoders) {
    vocoder.removeProperty(ATTRIBUTE_NV_HASH, nullptr);
    vocoder.removeProperty(ATTRIBUTE_NV_LIB_FILE_NAME, nullptr);
    vocoder.removeProperty(ATTRIBUTE_NV_LIB_HASH, nullptr);
  }
  return record;
}

struct ClockOrder {
  static int compareElements(const juce::ValueTree& a, const juce::ValueTree& b) {
    const int first = ClockOf(a);
    const int second = ClockOf(b);
    return first < second ? -1 : (first > second ? 1 : 0);
  }
};

juce::ValueTree SongForState(const Score& score) {
  juce::ValueTree song(TAG_SONG);
  song.appendChild(score.tempo_track_->events_.createCopy(), nullptr);
  song.appendChild(score.time_signature_track_->events_.createCopy(), nullptr);
  juce::ValueTree marks(TAG_SCORE);
  for (const juce::ValueTree& key : score.key_track_->events_) marks.appendChild(key.createCopy(), nullptr);
  for (const juce::ValueTree& dynamics : score.dynamics_track_.events_) {
    marks.appendChild(dynamics.createCopy(), nullptr);
  }
  for (const juce::ValueTree& note : score.note_track_.events_) {
    juce::ValueTree copy = note.createCopy();
    // A live note may lack this property, since CheckAndRemovePastAnalyzedPhoneme drops it once it
    // equals the default phoneme. The saved copy carries it all the same, so that a later analysis
    // can be compared with the present one.
    if (!copy.hasProperty(ATTRIBUTE_PAST_ANALYZED_PHONEME)) {
      copy.setProperty(ATTRIBUTE_PAST_ANALYZED_PHONEME, copy.getProperty(ATTRIBUTE_DEFAULT_PHONEME), nullptr);
    }
    marks.appendChild(copy, nullptr);
  }
  ClockOrder order;
  marks.sort(order, nullptr, false);
  song.appendChild(marks, nullptr);
  return song;
}

// Exact comparison; a NaN on either side differs.
bool Differs(double a, double b) { return std::isnan(a) || std::isnan(b) || a != b; }

// Writes just the entries that differ from reference, with the index on the first of each run. If
// 2, 3 and 5 of six entries moved, the children are index 2 with its value, a value alone for 3,
// and index 5 with its value. reference must be at least as long as timing.
juce::ValueTree TimingForState(const std::vector<double>& timing, const std::vector<double>& reference) {
  juce::ValueTree list(TAG_TIMING);
  list.setProperty(ATTRIBUTE_LENGTH, static_cast<int>(timing.size()), nullptr);
  bool inRun = false;
  for (size_t i = 0; i < timing.size(); ++i) {
    // An exact test works here because SetElapsedTimeParameterToDWSinger snaps boundaries within 5
    // ms of their default onto it.
    if (!Differs(timing[i], reference[i])) {
      inRun = false;
      continue;
    }
    juce::ValueTree data(TAG_DATA);
    if (!inRun) data.setProperty(ATTRIBUTE_INDEX, static_cast<int>(i), nullptr);
    data.setProperty(ATTRIBUTE_VALUE, timing[i], nullptr);
    list.appendChild(data, nullptr);
    inRun = true;
  }
  return list;
}

void AppendWhenFilled(juce::ValueTree& parent, const juce::ValueTree& list) {
  if (list.isValid() && list.getNumChildren() > 0) parent.appendChild(list, nullptr);
}

}  // namespace

void DWSingerWrapper::AddStateInformation(juce::ValueTree& state, bool withSnapshot) const {
  if (voice_information_.isValid()) ReplaceChild(state, VoiceRecordForState(voice_information_));
  ReplaceChild(state, global_parameters_);
  ReplaceChild(state, SongForState(score_));

  juce::ValueTree parameter(TAG_PARAMETER);
  parameter.setProperty(ATTRIBUTE_VOCODER_LOGF0, GetVocoderLogF0Shift(), nullptr);
  // SetScoreToDWSinger empties both vectors, and a timing of another length cannot be matched to
  // the defaults; in either case no timing is written.
  if (!elapsed_time_.empty() && elapsed_time_.size() == default_elapsed_time_.size()) {
    AppendWhenFilled(parameter, TimingForState(elapsed_time_, default_elapsed_time_));
  }
  // Each curve is handed over twice, as frames through the tempo map and as coarse ticks, and in
  // full, including values past the song's end that PushStoredCurves leaves out.
  for (size_t row = 0; row < FRAME_PARAM_ATTRIBUTE_TABLE.size(); ++row) {
    const std::vector<double>& curve = frame_parameter_changes_[row];
    std::vector<double> frames;
    int firstFrame = 0;
    SingerParameterFormatter::ConvertFrameParameterFromCoarseTicksToTimes(*score_.tempo_track_, curve, 0, frames,
                                                                          firstFrame);
    AppendWhenFilled(parameter, SingerParameterFormatter::CreateFrameParameterChanges(
                                    FRAME_PARAM_ATTRIBUTE_TABLE[row].frame_tag, frames));
    AppendWhenFilled(parameter, SingerParameterFormatter::CreateFrameParameterChanges(
                                    FRAME_PARAM_ATTRIBUTE_TABLE[row].coarse_tick_tag, curve));
  }
  ReplaceChild(state, parameter);

  // Built new on each save, so a snapshot hash from an earlier save does not stay when
  // withSnapshot is false.
  juce::ValueTree config(config_tag_);
  if (withSnapshot && freeze_file_hash_.isNotEmpty()) config.setProperty(ATTRIBUTE_SNAPSHOT, freeze_file_hash_, nullptr);
  if (IsEffectTrack()) config.setProperty(ATTRIBUTE_EXCITATION, excitation_mode_.load(), nullptr);
  ReplaceChild(state, config);
}

void DWSingerWrapper::LoadParameterChanges(const juce::ValueTree& tree) {
  is_end_time_valid_ = false;
  if (!tree.isValid()) return;
  if (!is_analyzer_valid_ || !voice_information_.isValid()) {
    // A copy, because the caller's tree is shared data and may change before a voice arrives.
    pending_parameter_changes_ = tree.createCopy();
    return;
  }
  if (tree.hasProperty(ATTRIBUTE_VOCODER_LOGF0)) {
    SetVocoderLogF0Shift(static_cast<double>(tree[ATTRIBUTE_VOCODER_LOGF0]));
  }

  const juce::ValueTree timing = tree.getChildWithName(TAG_TIMING);
  // Timing goes before the curves: setting it clears the engine's curves and pushes the stored
  // ones, which are still the old ones here. The loop below replaces them and the last call pushes
  // them again.
  if (timing.isValid()) {
    if (default_elapsed_time_.empty() && !LoadElapsedTimeParameterFromDWSinger()) {
      AddBreadcrumb(true, "Failed to get timing parameter.");
    }
    SingerParameterFormatter::LoadDurationChanges(timing, default_elapsed_time_, elapsed_time_);
    if (!SetElapsedTimeParameterToDWSinger(elapsed_time_)) AddBreadcrumb(true, "Failed to set timing parameter.");
  }

  for (size_t row = 0; row < FRAME_PARAM_ATTRIBUTE_TABLE.size(); ++row) {
    std::vector<double>& curve = frame_parameter_changes_[row];
    curve.clear();
    SingerParameterFormatter::LoadSavedCurve(tree, FRAME_PARAM_ATTRIBUTE_TABLE[row], *score_.tempo_track_, curve);
  }
  if (!SetFrameParametersToDWSinger()) AddBreadcrumb(true, "Failed to set frame parameters.");
}
