/*
 * Puts saved parameters back into the track and the engine: the vocoder shift first, then the
 * state timings, then the frame curves. Until there are both a working analyzer and a voice, it
 * keeps a copy of the tree and applies none of it.
 */
#include "app/document/singer_tags.h"
#include "app/wrapper/dw_singer_wrapper.h"

void DWSingerWrapper::LoadParameterChanges(const juce::ValueTree& tree) {
  is_end_time_valid_ = false;
  if (!tree.isValid()) return;
  if (!is_analyzer_valid_ || !voice_information_.isValid()) {
    pending_parameter_changes_ = tree.createCopy();
    return;
  }
  if (tree.hasProperty(ATTRIBUTE_VOCODER_LOGF0)) {
    SetVocoderLogF0Shift(static_cast<double>(tree[ATTRIBUTE_VOCODER_LOGF0]));
  }

  const juce::ValueTree timing = tree.getChildWithName(TAG_TIMING);
  if (timing.isValid()) {
    if (default_elapsed_time_.empty() && !LoadElapsedTimeParameterFromDWSinger()) {
      AddBreadcrumb(true, "Failed to get timing parameter.");
    }
    SingerParameterFormatter::LoadDurationChanges(timing, default_elapsed_time_, elapsed_time_);
    if (!SetElapsedTimeParameterToDWSinger(elapsed_time_)) AddBreadcrumb(true, "Failed to set timing parameter.");
  }

  for (size_t row = 0; row < FRAME_PARAM_ATTRIBUTE_TABLE.size(); ++row) {
    std::vector<double>& curve = frame_parameter_changes_[row];
    // Emptied before loading so that no value of the earlier curve stays behind.
    curve.clear();
    SingerParameterFormatter::LoadSavedCurve(tree, FRAME_PARAM_ATTRIBUTE_TABLE[row], *score_.tempo_track_, curve);
  }
  if (!SetFrameParametersToDWSinger()) AddBreadcrumb(true, "Failed to set frame parameters.");
}
