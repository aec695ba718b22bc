#include <algorithm>
#include <array>
#include <memory>

#include "app/document/key_track.h"
#include "app/document/singer_editor_tags.h"
#include "app/document/singer_tags.h"
#include "app/document/tempo_track.h"
#include "app/document/time_signature_track.h"
#include "app/editor/editor_state.h"
#include "app/track/saved_track_import.h"
#include "app/wrapper/parameter_change_actions.h"
#include "app/wrapper/saved_track_load.h"
#include "app/wrapper/singer_parameter_formatter.h"
#include "app/wrapper/snapshot_actions.h"
#include "standalone/audio/singer_processor.h"
#include "standalone/audio/singer_processor_internal.h"

namespace {

const char* const APP_VERSION = "1.12.2.1";
// Speaker kind of the singing voices in the catalogue.
constexpr int SINGER_KIND = 1;
const char* const LOAD_FAILURE = "Failed to load musical score and parameters from project file.";

const juce::var* TypedProperty(const juce::ValueTree& tree, const juce::Identifier& name) {
  return tree.getPropertyPointer(name);
}

}  // namespace

namespace singer_state_detail {

bool IsTimingLengthOutOfRange(const juce::ValueTree& timing) {
  const juce::var* length = TypedProperty(timing, ATTRIBUTE_LENGTH);
  if (length == nullptr || !length->isInt()) return false;
  const int value = static_cast<int>(*length);
  return value < 0 || value > SingerParameterFormatter::MAX_LIST_LENGTH;
}

std::vector<double> StoredTimingValues(const juce::ValueTree& timing) {
  const juce::var* length = TypedProperty(timing, ATTRIBUTE_LENGTH);
  if (length == nullptr || !length->isInt() || IsTimingLengthOutOfRange(timing)) return {};
  std::vector<double> values(static_cast<size_t>(static_cast<int>(timing[ATTRIBUTE_LENGTH])), DW_DONT_OVERWRITE);
  int index = 0;
  for (const juce::ValueTree& data : timing) {
    if (const juce::var* given = TypedProperty(data, ATTRIBUTE_INDEX); given != nullptr && given->isInt()) {
      index = static_cast<int>(*given);
    }
    const juce::var* value = TypedProperty(data, ATTRIBUTE_VALUE);
    if (value != nullptr && value->isDouble() && index >= 0 && static_cast<size_t>(index) < values.size()) {
      values[static_cast<size_t>(index)] = static_cast<double>(*value);
    }
    ++index;
  }
  return values;
}

}  // namespace singer_state_detail

void SingerProcessor::getStateInformation(juce::MemoryBlock& destData) {
  AddBreadcrumb(false, "getStateInformation");
  if (const auto* editor = dynamic_cast<const IEditorState*>(getActiveEditor())) editor->AddStateInformation(state_);
  if (singer_ != nullptr && singer_->is_analyzer_valid_ && singer_->voice_information_.isValid()) {
    singer_->AddStateInformation(state_, true);
  }
  state_.setProperty(ATTRIBUTE_VERSION_OF_APP_FILE_SAVED, APP_VERSION, nullptr);
  juce::MemoryOutputStream out(destData, true);
  state_.writeToStream(out);
}

juce::ValueTree SingerProcessor::ChooseVoice(const juce::ValueTree& state, bool& replaced) const {
  const juce::ValueTree chosen = ChooseSavedVoice(catalogue_, state);
  if (chosen.isValid()) return chosen;
  replaced = true;
  return catalogue_.GetValidVoiceInformation(SINGER_KIND);
}

void SingerProcessor::ImportStateInformation(const juce::ValueTree& state, bool keepMarks, bool beginTransaction,
                                             bool& voiceReplaced) {
  voiceReplaced = false;
  const juce::ValueTree voice = ChooseVoice(state, voiceReplaced);
  AddBreadcrumb(false, "LoadProject");

  if (state.isValid() && singer_ != nullptr) {
    DWSingerWrapper& singer = *singer_;
    juce::UndoManager& undo = *singer.undo_manager_;
    const auto perform = [this, &undo](juce::UndoableAction* action) {
      if (!undo.perform(action)) AddBreadcrumb(true, LOAD_FAILURE);
    };
    if (singer.before_change_) singer.before_change_();
    singer.is_end_time_valid_ = false;

    const juce::ValueTree globals = state.getChildWithName(TAG_GLOBAL_PARAMETERS);
    std::array<double, 5> loaded{};
    for (size_t id = 0; id < loaded.size(); ++id) {
      loaded[id] = static_cast<double>(globals.getProperty(global_param_attributes[id], 0.0));
    }
    const double shift = singer.GetVocoderLogF0Shift();
    BufferForProjectLoadAction::Ptr snapshot = new BufferForProjectLoadAction(singer, loaded, shift);
    if (beginTransaction) undo.beginNewTransaction("Load Project");
    perform(new ParameterChangeActionBeforeProjectLoad(singer, snapshot));
    if (!keepMarks && singer.before_mark_change_) singer.before_mark_change_(&singer);

    // The song with its own marks, which the saved timing was laid out on.
    TempoTrack tempo;
    TimeSignatureTrack timeSignature;
    KeyTrack key;
    Score savedSong(&tempo, &timeSignature, &key);
    const juce::ValueTree song = state.getChildWithName(TAG_SONG);
    if (song.isValid()) {
      for (const juce::String& problem : singer.score_.LoadScore(song, &undo, keepMarks, keepMarks)) {
        AddBreadcrumb(true, problem);
      }
      savedSong.LoadScore(song, nullptr, false, false);
    }
    perform(new VoiceChange(singer, voice));
    if (!keepMarks && singer.after_mark_change_) singer.after_mark_change_(&singer);
    perform(new ParameterChangeActionAfterProjectLoad(singer, snapshot));
    singer.SetScoreToDWSinger();
    singer.CheckAndRemovePastAnalyzedPhoneme();
    singer.SetScoreToDWSinger();

    const juce::ValueTree parameter = state.getChildWithName(TAG_PARAMETER);
    if (parameter.isValid()) {
      if (const juce::var* vocoder = TypedProperty(parameter, ATTRIBUTE_VOCODER_LOGF0)) {
        perform(new VocoderLogF0ShiftChange(singer, singer.GetVocoderLogF0Shift(), static_cast<double>(*vocoder)));
      }
      const juce::ValueTree timing = parameter.getChildWithName(TAG_TIMING);
      // A length beyond the curve cap would size a vector of gigabytes: such a list changes no timing.
      if (timing.isValid() && !singer_state_detail::IsTimingLengthOutOfRange(timing)) {
        std::vector<double> reference;
        singer.GetElapsedTimeParameter(reference, true);
        std::vector<double> values;
        if (keepMarks) {
          const std::vector<double> stored = singer_state_detail::StoredTimingValues(timing);
          values = reference;
          singer.AdjustElapsedTimeParameter(stored, values, savedSong, true);
        } else {
          values.assign(reference.size(), DW_DONT_OVERWRITE);
          const std::vector<double> unset = values;
          SingerParameterFormatter::LoadDurationChanges(timing, unset, values);
          for (size_t i = 0; i < values.size(); ++i) {
            if (values[i] == DW_DONT_OVERWRITE) values[i] = reference[i];
          }
        }
        perform(new DurationParameterChange(singer, values, 0, false));
      }
      for (const FrameParamAttribute& kind : FRAME_PARAM_ATTRIBUTE_TABLE) {
        std::vector<double> curve;
        SingerParameterFormatter::LoadSavedCurve(parameter, kind, tempo, curve);
        const auto firstSet = std::find_if(curve.begin(), curve.end(), [](double v) { return v != DW_DONT_OVERWRITE; });
        size_t start = static_cast<size_t>(firstSet - curve.begin());
        if (firstSet == curve.end()) start = 0;
        curve.erase(curve.begin(), firstSet);
        perform(new FrameParameterChange(singer, kind.id, curve, start));
      }
    }

    juce::ValueTree config = state.getChildWithName(TAG_SINGER_CONFIG);
    if (config.isValid() && config.hasProperty(ATTRIBUTE_SNAPSHOT)) runtime_.RestoreFreeze(config);
    if (singer.after_change_) singer.after_change_();
  }

  TakeOverEditorState(state_, state);
  is_state_information_dirty_ = false;
  PostCommandMessageToEditor(ProcessorCommandIDs::STATE_LOADED);
}
