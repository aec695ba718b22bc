/*
 * Rebuilds a track from its saved state as a series of undoable actions. LoadSavedTrack first
 * works out the global values, then loads the song, excitation mode and voice between two actions
 * that share one snapshot, sends the score to the engine, and only then applies the saved
 * parameters and the freeze. The file's song is also loaded into a separate score, whose tempo
 * gives the saved times their meaning. The order matters, because each action reads the state in
 * force when it is built.
 */
#include "app/wrapper/saved_track_load.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "app/document/singer_tags.h"
#include "app/services/config.h"
#include "app/services/voice_catalogue.h"
#include "app/wrapper/dw_singer_wrapper.h"
#include "app/wrapper/parameter_change_actions.h"
#include "app/wrapper/singer_parameter_formatter.h"
#include "app/wrapper/snapshot_actions.h"

namespace {

// Speaker kind of the singing voices in the catalogue.
constexpr int SINGER_KIND = 1;
const char* const LOAD_FAILURE = "Failed to load musical score and parameters from project file.";

bool IsNumber(const juce::var* value) {
  // Booleans and numeric strings do not count, although juce::var would convert them.
  return value != nullptr && (value->isDouble() || value->isInt() || value->isInt64());
}

// The global values for the load: the file's, else what the rules give a missing one.
std::array<double, 5> LoadedGlobals(DWSingerWrapper& wrapper, const juce::ValueTree& globals,
                                    const juce::ValueTree& present, bool keepPresent) {
  // Decides where a kept value comes from: the engine when it offers global parameters, else the
  // track's own record, where a missing property reads as 0.
  const bool available = wrapper.IsGlobalParameterAvailable();
  std::array<double, 5> loaded{};
  for (size_t id = 0; id < loaded.size(); ++id) {
    const juce::var* value = globals.getPropertyPointer(global_param_attributes[id]);
    if (IsNumber(value)) {
      loaded[id] = static_cast<double>(*value);
    } else if (!keepPresent) {
      loaded[id] = 0.0;
    } else if (available) {
      loaded[id] = wrapper.GetGlobalParameter(static_cast<DWGlobalParameterID>(id));
    } else {
      loaded[id] = static_cast<double>(present.getProperty(global_param_attributes[id], 0.0));
    }
  }
  return loaded;
}

// Whether a "Timing" list's int "Length" is negative or beyond the curve cap: such a list sets no timing.
bool IsTimingLengthOutOfRange(const juce::ValueTree& timing) {
  const juce::var* length = timing.getPropertyPointer(ATTRIBUTE_LENGTH);
  // False here does not mean usable: a list without an int length passes this test, and
  // StoredTimingValues turns it away itself.
  if (length == nullptr || !length->isInt()) return false;
  const int value = static_cast<int>(*length);
  return value < 0 || value > SingerParameterFormatter::MAX_LIST_LENGTH;
}

}  // namespace

juce::ValueTree ChooseSavedVoice(const VoiceCatalogue& catalogue, const juce::ValueTree& state) {
  juce::ValueTree stored = state.getChildWithName(TAG_VOICE_INFORMATION);
  // Assigning to a juce::ValueTree only points the handle elsewhere; the voice record inside
  // `state` is not overwritten.
  if (!VoiceCatalogue::IsVoiceInformationValid(stored)) stored = Config::GetInstance().GetLastSelectedVoiceInformation();
  // The catalogue completes its argument in place: a copy keeps the state tree as it was.
  if (VoiceCatalogue::IsVoiceInformationValid(stored)) {
    return catalogue.ReshapeVoiceInformation(stored.createCopy(), SINGER_KIND);
  }
  return catalogue.GetValidVoiceInformation(SINGER_KIND);
}

std::vector<double> StoredTimingValues(const juce::ValueTree& timing) {
  const juce::var* length = timing.getPropertyPointer(ATTRIBUTE_LENGTH);
  if (length == nullptr || !length->isInt() || IsTimingLengthOutOfRange(timing)) return {};
  // The length was checked first, so the cast cannot turn a negative number into a huge size.
  // Entries that no child sets keep the unset marker.
  std::vector<double> values(static_cast<size_t>(static_cast<int>(*length)), DW_DONT_OVERWRITE);
  // Children without an index follow on from the one before: index 3 with 0.5, then a child with
  // only 0.7, fill entries 3 and 4.
  int index = 0;
  for (const juce::ValueTree& data : timing) {
    if (const juce::var* given = data.getPropertyPointer(ATTRIBUTE_INDEX); given != nullptr && given->isInt()) {
      index = static_cast<int>(*given);
    }
    const juce::var* value = data.getPropertyPointer(ATTRIBUTE_VALUE);
    if (value != nullptr && value->isDouble() && index >= 0 && static_cast<size_t>(index) < values.size()) {
      values[static_cast<size_t>(index)] = static_cast<double>(*value);
    }
    // Also moves on past a child whose value was missing or not a double; its entry stays unset.
    ++index;
  }
  return values;
}

void LoadSavedParameters(DWSingerWrapper& wrapper, const juce::ValueTree& parameter, Score& stored, bool keepTempo,
                         const SavedTrackLoadRules& rules, const std::function<void(juce::UndoableAction*)>& perform) {
  if (const juce::var* vocoder = parameter.getPropertyPointer(ATTRIBUTE_VOCODER_LOGF0);
      vocoder != nullptr && (vocoder->isDouble() || vocoder->isInt())) {
    perform(new VocoderLogF0ShiftChange(wrapper, wrapper.GetVocoderLogF0Shift(), static_cast<double>(*vocoder)));
  }
  const juce::ValueTree timing = parameter.getChildWithName(TAG_TIMING);
  if (keepTempo && rules.matchKeptTimingToPhonemes) {
    // A length beyond the curve cap would size a vector of gigabytes: such a list changes no timing.
    if (timing.isValid() && !IsTimingLengthOutOfRange(timing)) {
      std::vector<double> values;
      wrapper.GetElapsedTimeParameter(values, rules.engineTiming);
      wrapper.AdjustElapsedTimeParameter(StoredTimingValues(timing), values, stored, true);
      // No curve snapshots are needed, since the six curves are loaded right after the timing.
      perform(new DurationParameterChange(wrapper, values, 0, false));
    }
  } else if (timing.isValid()) {
    std::vector<double> current;
    wrapper.GetElapsedTimeParameter(current, rules.engineTiming);
    // An all-unset base lets the loop below tell the entries the file sets from those it leaves
    // out, which a base of current times would hide.
    const std::vector<double> unset(current.size(), DW_DONT_OVERWRITE);
    std::vector<double> values = unset;
    SingerParameterFormatter::LoadDurationChanges(timing, unset, values);
    for (size_t i = 0; i < values.size(); ++i) {
      // An exact comparison works because the marker is stored and copied, never calculated with.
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
    // Laid out with the saved song's tempo, not the track's, because the curve was recorded
    // against that.
    SingerParameterFormatter::LoadSavedCurve(parameter, kind, *stored.tempo_track_, curve);
    // The leading unset entries say where the change starts, in coarse ticks.
    const auto firstSet = std::find_if(curve.begin(), curve.end(), [](double v) { return v != DW_DONT_OVERWRITE; });
    // Taken before the erase, which invalidates the iterators. Two unset entries followed by 60,
    // unset, 62 give start 2 and the values 60, unset, 62; a curve with nothing set gives an empty
    // change.
    const auto start = static_cast<std::uint64_t>(firstSet - curve.begin());
    curve.erase(curve.begin(), firstSet);
    perform(new FrameParameterChange(wrapper, kind.id, curve, start));
  }
}

void LoadSavedTrack(DWSingerWrapper& wrapper, const juce::ValueTree& tree, const juce::ValueTree& voice,
                    bool keepTempo, const SavedTrackLoadRules& rules) {
  juce::UndoManager& undo = wrapper.GetUndoManager();
  const auto perform = [&rules, &undo](juce::UndoableAction* action) {
    // The undo manager owns the action from here on, also when it fails. A refused step is
    // reported and the load carries on with the next one.
    if (!undo.perform(action)) rules.report(LOAD_FAILURE);
  };
  // Lives until the function returns, so the whole load falls within one change of the track.
  const TrackChange tracked(wrapper.GetTrackListener());
  wrapper.InvalidateEndTime();

  // Worked out before the first step, while the track still holds the values that may have to be
  // kept.
  const std::array<double, 5> loaded = LoadedGlobals(wrapper, tree.getChildWithName(TAG_GLOBAL_PARAMETERS),
                                                     wrapper.GetGlobalParameters(), rules.keepPresentGlobals);
  // The actions before and after the song and voice change receive this same buffer.
  BufferForProjectLoadAction::Ptr snapshot =
      new BufferForProjectLoadAction(wrapper, loaded, wrapper.GetVocoderLogF0Shift());
  if (rules.beginTransaction) undo.beginNewTransaction("Load Project");
  perform(new ParameterChangeActionBeforeProjectLoad(wrapper, snapshot));
  // The song as the file holds it, with its own tempo, on which the saved timing and 5 ms curves were laid.
  Score stored(nullptr, nullptr, nullptr);
  const juce::ValueTree config = tree.getChildWithName(wrapper.GetConfigTag());
  {
    // Kept marks do not change: only a song that brings its own tells the track of a mark change.
    const TrackChange marks(keepTempo ? nullptr : wrapper.GetTrackListener(), TrackChange::MARKS);
    const juce::ValueTree song = tree.getChildWithName(TAG_SONG);
    if (song.isValid()) {
      // Goes through the undo manager, since this is the track's own score. Without a song in the
      // file the track keeps its score.
      for (const juce::String& problem : wrapper.GetScore().LoadScore(song, &undo, keepTempo, keepTempo)) {
        rules.report(problem);
      }
      // A scratch copy, so it needs no undo manager and takes the file's own tempo even when the
      // track keeps its marks.
      stored.LoadScore(song, nullptr, false, false);
    }
    // Called without a check, so `rules` must supply it: an empty std::function throws when
    // called. The `report` callback is used the same way, while `restoreFreeze` may stay empty.
    rules.applyExcitation(config);
    perform(new VoiceChange(wrapper, voice));
  }
  perform(new ParameterChangeActionAfterProjectLoad(wrapper, snapshot));
  wrapper.SetScoreToDWSinger();
  wrapper.CheckAndRemovePastAnalyzedPhoneme();
  // Sent a second time so that the engine works from the score as the check above leaves it.
  wrapper.SetScoreToDWSinger();

  const juce::ValueTree parameter = tree.getChildWithName(TAG_PARAMETER);
  // Must follow the song and voice: the timing and curve changes are built from what the track
  // holds at this point.
  if (parameter.isValid()) LoadSavedParameters(wrapper, parameter, stored, keepTempo, rules, perform);

  // A tree without the config element gives an invalid `config`, whose lookup yields null, so no
  // freeze step runs.
  const juce::var* freeze = config.getPropertyPointer(ATTRIBUTE_SNAPSHOT);
  if (freeze != nullptr && rules.restoreFreeze) {
    rules.restoreFreeze(config);
  } else if (freeze != nullptr && freeze->isString()) {
    const SavedFreeze found = wrapper.FreezeOnSavedDigest(freeze->toString());
    // With other results the freeze state is left as FreezeOnSavedDigest set it.
    if (found == SavedFreeze::UNREADABLE || (found == SavedFreeze::NOT_FOUND && rules.unfreezeWhenNotFound)) {
      wrapper.Unlock();
    }
  }
}
