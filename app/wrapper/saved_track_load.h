#pragma once

// Steps shared by the plug-ins that bring a saved track state back into a track: the voice it asks for and its
// stored timing, tuning and curves.

#include <functional>
#include <vector>

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

class DWSingerWrapper;
class Score;
class VoiceCatalogue;

// The voice a saved state asks for: its own record when valid, else the last chosen one from the settings, as the
// catalogue lists it (empty when the catalogue lacks it); without either, the catalogue's usable singing voice
// (empty when it has none).
juce::ValueTree ChooseSavedVoice(const VoiceCatalogue& catalogue, const juce::ValueTree& state);

// What the hosts do differently when they load a saved track.
struct SavedTrackLoadRules {
  // A global value the file lacks keeps the track's present one (the engine's when it has one); else it is 0.
  bool keepPresentGlobals = false;
  // Takes the excitation mode that the file's config element carries.
  std::function<void(const juce::ValueTree& config)> applyExcitation;
  // Timing entries the file does not set take the engine's own timing; else the timing in force.
  bool engineTiming = false;
  // A digest that finds no file in the freeze folder unfreezes the track too; one naming an unreadable file
  // always does.
  bool unfreezeWhenNotFound = false;
  // Told, with the breadcrumb text, of each loading step the undo manager refuses and of each note refused for
  // ending past the latest song clock.
  std::function<void(const juce::String& problem)> report;
  // Begins the undo transaction "Load Project"; false: the load's steps join the one the caller has begun.
  bool beginTransaction = true;
  // With the track's tempo marks kept, the saved timing is carried phoneme by phoneme onto the song as analysed
  // now (DWSingerWrapper::AdjustElapsedTimeParameter), so that timing saved under other marks still lands on its
  // notes; else entry by entry.
  bool matchKeptTimingToPhonemes = false;
  // When set, a config that has "SnapShot" goes here instead of the freeze steps of LoadSavedTrack.
  std::function<void(juce::ValueTree config)> restoreFreeze;
};

// The values a saved "Timing" list stores, by position: "Length" entries, each -2e10 unless a "Data" child
// with a double "Value" sets it. A child's int "Index" moves the running position; indices outside the list
// set nothing. Empty for a list without an int "Length" or with one negative or beyond the curve cap.
std::vector<double> StoredTimingValues(const juce::ValueTree& timing);

// A saved "Parameter" tree as undoable changes handed to `perform`: vocoder shift (a number), timing as `rules`
// say, then the six curves in storage order (a curve the tree lacks gives an empty change). `stored` is the song
// as saved; with `keepTempo` each saved time keeps its place in ticks under the track's own tempo.
void LoadSavedParameters(DWSingerWrapper& wrapper, const juce::ValueTree& parameter, Score& stored, bool keepTempo,
                         const SavedTrackLoadRules& rules, const std::function<void(juce::UndoableAction*)>& perform);

// The saved track state `tree` into the track as undoable steps (the transaction "Load Project" unless `rules`
// leave it to the caller), inside a change of the track: global values and tuning, the song (the track's tempo,
// beat and key marks kept with `keepTempo`; else the song's own replace them, inside a mark change of the track),
// the excitation mode, `voice`, the stored tuning shift, timing and curves, then the freeze the state names.
void LoadSavedTrack(DWSingerWrapper& wrapper, const juce::ValueTree& tree, const juce::ValueTree& voice,
                    bool keepTempo, const SavedTrackLoadRules& rules);
