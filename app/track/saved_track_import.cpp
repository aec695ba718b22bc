/*
 * Replaces the editor-state children of one value tree with copies from another, and picks an
 * installed voice for a saved state. Neither function keeps anything between calls.
 */
#include "app/track/saved_track_import.h"

#include <array>

#include "app/document/singer_editor_tags.h"
#include "app/document/singer_tags.h"
#include "app/wrapper/saved_track_load.h"

namespace {

// Speaker kind of the singing voices in the catalogue.
constexpr int SINGER_KIND = 1;

}  // namespace

void TakeOverEditorState(juce::ValueTree& state, const juce::ValueTree& imported) {
  static const std::array<juce::Identifier, 5> tags{TAG_EDITOR, TAG_PANEL_CONTROLLER_STATUS, TAG_CONTROL_PANEL_STATUS,
                                                    TAG_ADJUST_TOOLBAR_STATUS, TAG_MAIN_PANEL_STATUS};
  for (const juce::Identifier& tag : tags) {
    const juce::ValueTree old = state.getChildWithName(tag);
    if (old.isValid()) state.removeChild(old, nullptr);
    const juce::ValueTree given = imported.getChildWithName(tag);
    // A tree node has one parent at most, so a copy goes into `state` and `imported` stays whole.
    if (given.isValid()) state.appendChild(given.createCopy(), nullptr);
  }
}

juce::ValueTree ChooseInstalledVoice(const VoiceCatalogue& catalogue, const juce::ValueTree& state, bool& replaced) {
  const juce::ValueTree chosen = ChooseSavedVoice(catalogue, state);
  if (chosen.isValid()) return chosen;
  // The flag is written on this path only: the caller has to start it at false to tell the two
  // outcomes apart.
  replaced = true;
  return catalogue.GetValidVoiceInformation(SINGER_KIND);
}
