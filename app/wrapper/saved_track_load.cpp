#include "app/wrapper/saved_track_load.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/document/singer_tags.h"
#include "app/services/config.h"
#include "app/services/voice_catalogue.h"
#include "app/wrapper/dw_singer_wrapper.h"
#include "app/wrapper/parameter_change_actions.h"
#include "app/wrapper/singer_parameter_formatter.h"

namespace {

// Speaker kind of the singing voices in the catalogue.
constexpr int SINGER_KIND = 1;

}  // namespace

juce::ValueTree ChooseSavedVoice(const VoiceCatalogue& catalogue, const juce::ValueTree& state) {
  juce::ValueTree stored = state.getChildWithName(TAG_VOICE_INFORMATION);
  if (!VoiceCatalogue::IsVoiceInformationValid(stored)) stored = Config::GetInstance().GetLastSelectedVoiceInformation();
  // The catalogue completes its argument in place: a copy keeps the state tree as it was.
  if (VoiceCatalogue::IsVoiceInformationValid(stored)) {
    return catalogue.ReshapeVoiceInformation(stored.createCopy(), SINGER_KIND);
  }
  return catalogue.GetValidVoiceInformation(SINGER_KIND);
}

SavedFreeze FreezeOnSavedDigest(DWSingerWrapper& wrapper, const juce::String& hash) {
  wrapper.freeze_file_hash_ = hash;
  for (const juce::File& file : DEFAULT_FREEZE_FILE_DIR().findChildFiles(juce::File::findFiles, false, "*.wav")) {
    if (VoiceFileDigest(file) != hash) continue;
    wrapper.freeze_file_path_ = file.getFullPathName();
    return wrapper.MapFreezeFile() ? SavedFreeze::FROZEN : SavedFreeze::UNREADABLE;
  }
  return SavedFreeze::NOT_FOUND;
}

void LoadSavedParameters(DWSingerWrapper& wrapper, const juce::ValueTree& parameter, const Score& stored,
                         bool keepTempo, bool engineTiming, const std::function<void(juce::UndoableAction*)>& perform) {
  if (const juce::var* vocoder = parameter.getPropertyPointer(ATTRIBUTE_VOCODER_LOGF0);
      vocoder != nullptr && (vocoder->isDouble() || vocoder->isInt())) {
    perform(new VocoderLogF0ShiftChange(wrapper, wrapper.GetVocoderLogF0Shift(), static_cast<double>(*vocoder)));
  }
  const juce::ValueTree timing = parameter.getChildWithName(TAG_TIMING);
  if (timing.isValid()) {
    std::vector<double> current;
    wrapper.GetElapsedTimeParameter(current, engineTiming);
    const std::vector<double> unset(current.size(), DW_DONT_OVERWRITE);
    std::vector<double> values = unset;
    SingerParameterFormatter::LoadDurationChanges(timing, unset, values);
    for (size_t i = 0; i < values.size(); ++i) {
      if (values[i] == DW_DONT_OVERWRITE) {
        values[i] = current[i];
      } else if (keepTempo) {
        // Each phoneme keeps its place in ticks under the track's tempo.
        values[i] = wrapper.GetScore().tempo_track_->TicksToSeconds(stored.tempo_track_->SecondsToTicks(values[i]));
      }
    }
    perform(new DurationParameterChange(wrapper, values, 0, false));
  }
  for (const FrameParamAttribute& kind : FRAME_PARAM_ATTRIBUTE_TABLE) {
    std::vector<double> curve;
    SingerParameterFormatter::LoadSavedCurve(parameter, kind, *stored.tempo_track_, curve);
    // The leading unset entries say where the change starts, in coarse ticks.
    const auto firstSet = std::find_if(curve.begin(), curve.end(), [](double v) { return v != DW_DONT_OVERWRITE; });
    const auto start = static_cast<std::uint64_t>(firstSet - curve.begin());
    curve.erase(curve.begin(), firstSet);
    perform(new FrameParameterChange(wrapper, kind.id, curve, start));
  }
}
