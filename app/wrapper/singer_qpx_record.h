/*
 * Copies a singer's score, note timing, frame parameters, global values and vocoder shift into a
 * record, one setter after another. Any type whose setters return zero on success can serve as the
 * record. The first refusal leaves breadcrumbs and ends the fill with false, so after a failure
 * the record may be partly filled and must not be used.
 */
#pragma once

// How a singer track fills a QPX track record; a template so that a stand-in record can refuse each step.

#include <array>
#include <vector>

#include "app/document/singer_tags.h"
#include "app/wrapper/singer.h"

template <typename Record>
bool Singer::FillSingerData(Record& record) {
  constexpr unsigned long TIMING_ID = 1;
  // Returns false itself, so each check can log its step and leave in one statement.
  const auto fail = [this](const char* step) {
    AddBreadcrumb(true, step);
    AddBreadcrumb(true, "Failed to set singer data.");
    return false;
  };

  dwsinger2::DWScore song;
  if (!score_.CopyToDWScore(song, voice_information_.getChildWithName(TAG_SPECIAL_SYMBOL), false, false)) {
    return fail("Failed to copy score.");
  }
  if (record.SetScore(song) != 0) return fail("Failed to set score.");

  // Only the user's changes are saved: a value equal to the analysis is left unset.
  std::vector<double> timing;
  std::vector<double> reference;
  GetElapsedTimeParameter(timing, false);
  GetElapsedTimeParameter(reference, true);
  for (size_t i = 0; i < timing.size() && i < reference.size(); ++i) {
    // Analysed times {0.10, 0.20} and current times {0.10, 0.25} give {DW_DONT_OVERWRITE, 0.25}.
    // The comparison is exact, and entries beyond the shorter list keep their value.
    if (timing[i] == reference[i]) timing[i] = DW_DONT_OVERWRITE;
  }
  if (record.SetParameters(TIMING_ID, timing) != 0) return fail("Failed to set duration parameter.");

  const int length = GetSynthesizedDataSizeInCoarseTicks();
  for (const FrameParamAttribute& kind : FRAME_PARAM_ATTRIBUTE_TABLE) {
    std::vector<double> frames;
    if (kind.id == 6 || kind.id == 12) {
      // Alpha and huskiness as the engine sings them.
      GetFrameParameter(kind.id, frames, true, DW_NO_VALUE, DW_NO_VALUE, true);
    } else {
      std::vector<double> ticks;
      // The other kinds are read per coarse tick over the whole synthesized length, then resampled
      // to frames in time through the tempo track, so a tempo change moves their frames.
      GetFrameParameterInCoarseTicks(kind.id, ticks, false, 0, length, false);
      int firstFrame = 0;
      SingerParameterFormatter::SampleFrameParameterFromCoarseTicksToTimes(*score_.tempo_track_, ticks, 0, frames,
                                                                           firstFrame);
    }
    // A kind without frames is skipped and does not count as a failure.
    if (!frames.empty() && record.SetParameters(kind.id, frames) != 0) {
      return fail("Failed to set frame parameter.");
    }
  }

  if (record.SetGlobalTuneShift(GetGlobalParameter(GLOBAL_TUNE)) != 0) {
    return fail("Failed to set global tune parameter.");
  }
  if (record.SetGlobalVibratoAmplitudeRatio(GetGlobalParameter(GLOBAL_VIBRATO_AMPLITUDE)) != 0) {
    return fail("Failed to set global via parameter.");
  }
  if (record.SetGlobalVibratoFrequencyRatio(GetGlobalParameter(GLOBAL_VIBRATO_FREQUENCY)) != 0) {
    return fail("Failed to set global vif parameter.");
  }
  if (record.SetGlobalAlphaShift(GetGlobalParameter(GLOBAL_ALPHA)) != 0) {
    return fail("Failed to set global alpha parameter.");
  }
  if (record.SetGlobalHuskyShift(GetGlobalParameter(GLOBAL_HUSKINESS)) != 0) {
    return fail("Failed to set global husky parameter.");
  }
  std::vector<double> ratios;
  GetGlobalInterpolationRatio(ratios);
  if (!ratios.empty() && record.SetGlobalInterpolationRatio(ratios) != 0) {
    return fail("Failed to set global interpolation ratio.");
  }
  if (record.SetVocoderLogF0Shift(GetVocoderLogF0Shift()) != 0) return fail("Failed to set vocoder LogF0 shift.");
  return true;
}
