#include <algorithm>
#include <functional>
#include <limits>

#include "app/document/singer_tags.h"
#include "app/wrapper/dw_singer_wrapper.h"
#include "app/wrapper/parameter_change_actions.h"
#include "app/wrapper/score_loader.h"
#include "app/wrapper/singer_utilities.h"
#include "app/wrapper/edit_names.h"
#include "app/wrapper/snapshot_actions.h"

namespace {

// The first coarse tick of a curve edit; a negative start lies before the curve, where nothing is written.
std::uint64_t CoarseStart(int first) {
  return first < 0 ? std::numeric_limits<std::uint64_t>::max() : static_cast<std::uint64_t>(first);
}

}  // namespace

EventTrack* DWSingerWrapper::TrackOfMark(const juce::Identifier& type) {
  if (type == TAG_SOUND) return score_.tempo_track_;
  if (type == TAG_TIME) return score_.time_signature_track_;
  if (type == TAG_KEY) return score_.key_track_;
  if (type == TAG_DYNAMICS) return &score_.dynamics_track_;
  return nullptr;
}

bool DWSingerWrapper::PerformAction(juce::UndoableAction* action, const juce::String& failure) {
  if (undo_manager_->perform(action)) return true;
  AddBreadcrumb(true, failure);
  NoteRefusedEdit(failure);
  return false;
}

void DWSingerWrapper::NoteRefusedEdit(const juce::String& failure) {
  // The editors listen to the history: they take the refusal from there to the status bar.
  refused_edit_ = failure;
  undo_manager_->sendChangeMessage();
}

bool DWSingerWrapper::PerformAroundScoreChange(const juce::String& failure, bool changeWhenRefused,
                                               const std::function<bool()>& change, unsigned long curveMode) {
  BufferForParameterSaveAction::Ptr buffer = new BufferForParameterSaveAction(*this, 0, curveMode);
  const bool accepted = PerformAction(new ParameterSaveActionBeforeScoreChange(*this, buffer), failure);
  if (!accepted && !changeWhenRefused) return false;
  // Without its change or its after-action the step could not be redone as it was made.
  if (!change() || !PerformAction(new ParameterSaveActionAfterScoreChange(*this, buffer), failure)) {
    undo_manager_->undoCurrentTransactionOnly();
    return false;
  }
  return accepted;
}

bool DWSingerWrapper::ChangeElapsedTimeParameter(const std::vector<double>& values, size_t first) {
  const TrackEdit tracked(*this);
  is_end_time_valid_ = false;
  undo_manager_->beginNewTransaction("Change Timing");
  const bool result = undo_manager_->perform(new DurationParameterChange(*this, values, first, true));
  if (!result) NoteRefusedEdit("Failed to change timing.");
  return result;
}

bool DWSingerWrapper::ChangeFrameParameterInCoarseTicks(size_t kind, const std::vector<double>& values, int first) {
  const juce::String name = GetCurveEditName(kind);
  if (name.isEmpty()) return false;
  const TrackEdit tracked(*this);
  undo_manager_->beginNewTransaction("Change " + name);
  const bool result = undo_manager_->perform(new FrameParameterChange(*this, kind, values, CoarseStart(first)));
  if (!result) NoteRefusedEdit("Failed to change " + name + ".");
  return result;
}

bool DWSingerWrapper::ChangeFrameVibratoParameterInCoarseTicks(size_t kind1, const std::vector<double>& values1,
                                                               int first1, size_t kind2,
                                                               const std::vector<double>& values2, int first2) {
  const TrackEdit tracked(*this);
  undo_manager_->beginNewTransaction("Change Vibrato");
  const bool firstAccepted =
      PerformAction(new FrameParameterChange(*this, kind1, values1, CoarseStart(first1)), "Failed to change vibrato.");
  const bool secondAccepted =
      PerformAction(new FrameParameterChange(*this, kind2, values2, CoarseStart(first2)), "Failed to change vibrato.");
  // Half a vibrato change is none: the accepted half is taken back too.
  if (!(firstAccepted && secondAccepted)) undo_manager_->undoCurrentTransactionOnly();
  return firstAccepted && secondAccepted;
}

void DWSingerWrapper::ChangeGlobalInterpolationRatio(const std::vector<double>& ratios) {
  const TrackEdit tracked(*this);
  is_end_time_valid_ = false;
  undo_manager_->beginNewTransaction("Change Emotion Parameters");
  const juce::String failure = "Failed to change global interpolaion ratio";
  PerformAroundScoreChange(failure, false,
                           [&] { return PerformAction(new GlobalInterpolationRatioChange(*this, ratios), failure); });
}

void DWSingerWrapper::ChangeGlobalParameter(DWGlobalParameterID id, double value) {
  if (id < GLOBAL_TUNE || id > GLOBAL_HUSKINESS) return;
  const TrackEdit tracked(*this);
  is_end_time_valid_ = false;
  const juce::String name = global_param_text_list[id];
  undo_manager_->beginNewTransaction("Change " + name);
  const double old = IsGlobalParameterAvailable() ? GetGlobalParameter(id) : value;
  PerformAroundScoreChange("Failed to change " + name, false, [&] {
    return PerformAction(new GlobalParameterChange(*this, id, old, value), "Failed to change " + name);
  });
}

void DWSingerWrapper::ChangeVocoderLogF0Shift(double shift) {
  const TrackEdit tracked(*this);
  is_end_time_valid_ = false;
  undo_manager_->beginNewTransaction("Change Tuning Pitch");
  const juce::String failure = "Failed to change tuning pitch";
  PerformAroundScoreChange(failure, false, [&] {
    return PerformAction(new VocoderLogF0ShiftChange(*this, GetVocoderLogF0Shift(), shift), failure);
  });
}

void DWSingerWrapper::EditMarks(bool dynamicsOnly, bool rederive, const std::function<void()>& edit) {
  const TrackChange marks(dynamicsOnly ? nullptr : GetTrackListener(), TrackChange::MARKS);
  edit();
  if (rederive) UpdateDoremiLyrics();
}

bool DWSingerWrapper::AddMark(const juce::ValueTree& mark, bool doremi) {
  const TrackEdit tracked(*this);
  is_end_time_valid_ = false;
  const juce::Identifier type = mark.getType();
  const juce::String failure = "Failed to add " + GetMusicalMarkName(type);
  undo_manager_->beginNewTransaction("Add " + GetMusicalMarkName(type));
  const bool result = PerformAroundScoreChange(failure, false, [&] {
    EditMarks(type == TAG_DYNAMICS, doremi && type == TAG_KEY, [&] {
      EventTrack* track = TrackOfMark(type);
      if (track != nullptr && !track->AddEvent(mark, undo_manager_)) AddBreadcrumb(true, failure);
    });
    return true;
  });
  return result;
}

bool DWSingerWrapper::AddMarks(const std::vector<juce::ValueTree>& marks, bool doremi) {
  const TrackEdit tracked(*this);
  is_end_time_valid_ = false;
  const juce::String failure = "Failed to add marks";
  undo_manager_->beginNewTransaction("Add Mark");
  const bool keyFirst = !marks.empty() && marks.front().hasType(TAG_KEY);
  const bool result = PerformAroundScoreChange(failure, false, [&] {
    EditMarks(false, doremi && keyFirst, [&] {
      for (const juce::ValueTree& mark : marks) {
        EventTrack* track = TrackOfMark(mark.getType());
        if (track != nullptr && !track->AddEvent(mark, undo_manager_)) AddBreadcrumb(true, failure);
      }
    });
    return true;
  });
  return result;
}

bool DWSingerWrapper::ChangeMark(int index, const juce::ValueTree& mark, bool doremi) {
  const juce::Identifier type = mark.getType();
  EventTrack* track = TrackOfMark(type);
  if (track == nullptr) {
    AddBreadcrumb(true, "Invalid input");
    return false;
  }
  if (track->CreateCopyOfEvent(index).isEquivalentTo(mark)) return true;
  const TrackEdit tracked(*this);
  is_end_time_valid_ = false;
  const juce::String failure = "Failed to change " + GetMusicalMarkName(type);
  undo_manager_->beginNewTransaction("Change " + GetMusicalMarkName(type));
  PerformAroundScoreChange(failure, true, [&] {
    EditMarks(type == TAG_DYNAMICS, doremi && type == TAG_KEY, [&] {
      if (!track->ChangeEvent(index, mark, undo_manager_)) AddBreadcrumb(true, failure);
    });
    return true;
  });
  return true;
}

bool DWSingerWrapper::ChangeMarks(const std::vector<int>& indices, const std::vector<juce::ValueTree>& marks,
                                  bool doremi) {
  if (indices.empty() || indices.size() != marks.size()) return false;
  const juce::Identifier type = marks.front().getType();
  if (std::any_of(marks.begin(), marks.end(), [&](const juce::ValueTree& mark) { return !mark.hasType(type); })) {
    AddBreadcrumb(true, "More than one type of TAG is included.");
    return false;
  }
  const TrackEdit tracked(*this);
  is_end_time_valid_ = false;
  const juce::String failure = "Failed to change marks";
  undo_manager_->beginNewTransaction("Change Mark");
  PerformAroundScoreChange(failure, true, [&] {
    EditMarks(type == TAG_DYNAMICS, doremi && type == TAG_KEY, [&] {
      EventTrack* track = TrackOfMark(type);
      if (track != nullptr && !track->ChangeEvents(indices, marks, undo_manager_)) AddBreadcrumb(true, failure);
    });
    return true;
  });
  return true;
}

bool DWSingerWrapper::DeleteMark(int index, const juce::Identifier& type, bool doremi) {
  return DeleteMarks({index}, type, doremi);
}

bool DWSingerWrapper::DeleteMarks(const std::vector<int>& indices, const juce::Identifier& type, bool doremi) {
  const TrackEdit tracked(*this);
  is_end_time_valid_ = false;
  const juce::String failure = "Failed to delete " + GetMusicalMarkName(type);
  undo_manager_->beginNewTransaction("Delete " + GetMusicalMarkName(type));
  const std::vector<int> order = DistinctIndicesDescending(indices);
  PerformAroundScoreChange(failure, true, [&] {
    EditMarks(type == TAG_DYNAMICS, doremi && type == TAG_KEY, [&] {
      EventTrack* track = TrackOfMark(type);
      if (track == nullptr) return;
      for (int index : order) {
        if (!track->RemoveEvent(index, undo_manager_)) AddBreadcrumb(true, failure);
      }
    });
    return true;
  });
  return true;
}

void DWSingerWrapper::UpdateDoremiLyrics() {
  juce::ValueTree notes = score_.note_track_.events_;
  for (int i = 0; i < notes.getNumChildren(); ++i) {
    juce::ValueTree note = notes.getChild(i);
    if (!note[ATTRIBUTE_DOREMI].isBool()) continue;
    int degree = 0;
    bool major = true;
    KeySyllableShift(*score_.key_track_, static_cast<int>(note[ATTRIBUTE_CLOCK]), degree, major);
    const int number =
        degree + static_cast<int>(note[ATTRIBUTE_PITCH_STEP]) + 12 * static_cast<int>(note[ATTRIBUTE_PITCH_OCTAVE]);
    const juce::String syllable = SingerUtilities::GetMusicalScale(static_cast<std::uint64_t>(std::max(number, 0)),
                                                                   major, voice_language_id_);
    if (note[ATTRIBUTE_LYRIC].toString() == syllable) continue;
    note.setProperty(ATTRIBUTE_LYRIC, syllable, undo_manager_);
    note.removeProperty(ATTRIBUTE_PAST_ANALYZED_PHONEME, nullptr);
  }
}
