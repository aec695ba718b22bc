/*
 * Lets the user choose which tracks of a MIDI file to import and with which options. The
 * constructor builds one toggle per track, labelled by MidiTrackSummary, followed by the option
 * controls and two end buttons that call on_import or on_cancel. Layout and headings are both
 * computed from the number of track toggles, so these must exist before the component gets its
 * size. GetSelectedTrackIndices reads the choice directly from the toggles.
 */
#include "app/editor/midi_import_setting_component.h"

#include <algorithm>

#include "app/document/singer_editor_tags.h"
#include "app/editor/dialog_content.h"
#include "app/services/config.h"
#include "app/wrapper/singer_constants.h"

namespace {

constexpr int TRACK_RADIO_GROUP = 12288;
// Serves as an item id in quantize_box, so it has to match the ticks of a row in
// QUANTIZATION_INFOS for the preselection to work.
constexpr int SIXTEENTH_TICKS = 240;

juce::String NoteName(int note, int middleC) {
  // Note 60 gives octave 60 / 12 - 1 = 4 when middleC is 0 and octave 3 when it is 1; the
  // remainder 0 picks the first scale name.
  return MUSICAL_SCALE_LIST[note % 12] + juce::String(note / 12 - 1 - middleC);
}

}  // namespace

juce::String MidiTrackSummary(const juce::MidiMessageSequence& track, int number, int middleC) {
  int count = 0;
  // The bounds start at the wrong ends of the MIDI range so that the first note replaces both.
  // Without notes they stay meaningless, and the count check below leaves them out of the text.
  int lowest = 127;
  int highest = 0;
  for (const juce::MidiMessageSequence::MidiEventHolder* event : track) {
    // JUCE does not count a note-on with velocity 0 here, since that message ends a note.
    if (!event->message.isNoteOn()) continue;
    ++count;
    lowest = std::min(lowest, event->message.getNoteNumber());
    highest = std::max(highest, event->message.getNoteNumber());
  }
  juce::String text = juce::translate("Track") + juce::String(number) + "(" + juce::String(count) +
                      juce::translate("note(s)");
  if (count > 0) text << ", " << NoteName(lowest, middleC) << " - " << NoteName(highest, middleC);
  return text + ")";
}

MidiImportSettingComponent::MidiImportSettingComponent(const juce::MidiFile& file, bool multipleTracks,
                                                       bool offerTempoOption)
    : file_(file), multiple_tracks_(multipleTracks), option_offered_(offerTempoOption) {
  const int middleC = Config::GetInstance().GetDisplayMiddleC();
  for (int i = 0; i < file_.getNumTracks(); ++i) {
    auto toggle = std::make_unique<juce::ToggleButton>(MidiTrackSummary(*file_.getTrack(i), i + 1, middleC));
    if (multiple_tracks_) {
      // With free choice the user can untick everything, so the import button is enabled only
      // while at least one track is ticked. The radio group in the other branch needs no such
      // check.
      toggle->onClick = [this] {
        import_button.setEnabled(std::any_of(track_toggles.begin(), track_toggles.end(),
                                             [](const auto& t) { return t->getToggleState(); }));
      };
    } else {
      toggle->setRadioGroupId(TRACK_RADIO_GROUP);
    }
    addAndMakeVisible(*toggle);
    track_toggles.push_back(std::move(toggle));
  }
  // An empty file has nothing to preselect.
  if (!track_toggles.empty()) track_toggles.back()->setToggleState(true, juce::dontSendNotification);

  auto_quantize_toggle.setButtonText(juce::translate("Auto Quantize"));
  auto_quantize_toggle.setToggleState(Config::GetInstance().GetNeedingToQuantize(), juce::dontSendNotification);
  auto_quantize_toggle.onClick = [this] { quantize_box.setEnabled(auto_quantize_toggle.getToggleState()); };
  addAndMakeVisible(auto_quantize_toggle);

  // The ticks double as the item id, so the selected id is itself the grid size.
  for (const SingerConstants::QuantizationInfo& row : SingerConstants::QUANTIZATION_INFOS)
    quantize_box.addItem(
        juce::translate("1/" + juce::String(row.denominator) + (row.triplet ? "(Triplet)" : "")), row.ticks);
  quantize_box.setSelectedId(SIXTEENTH_TICKS, juce::dontSendNotification);
  // Setting the toggle without a notification does not run its onClick, so the box's first state
  // has to be set by hand.
  quantize_box.setEnabled(auto_quantize_toggle.getToggleState());
  addAndMakeVisible(quantize_box);

  if (option_offered_) {
    tempo_option_toggle.setButtonText(juce::translate("Load tempo and time signature"));
    tempo_option_toggle.setToggleState(true, juce::dontSendNotification);
    addAndMakeVisible(tempo_option_toggle);
  } else {
    // Added as a child but left invisible; resized gives it no bounds in this case either.
    addChildComponent(tempo_option_toggle);
  }

  // The callback is optional, so it is tested before the call. The button's result is 1 for import
  // and 0 for cancel.
  DialogContent::AddEndButton(*this, import_button, "Import", [this] {
    if (on_import) on_import();
    return 1;
  });
  DialogContent::AddEndButton(*this, cancel_button, "Cancel", [this] {
    if (on_cancel) on_cancel();
    return 0;
  });
  // This comes last because setSize triggers resized, which places the controls made above. The
  // tempo option adds 45 pixels: four tracks need 375 with it and 330 without.
  setSize(400, 30 * static_cast<int>(track_toggles.size()) + (option_offered_ ? 255 : 210));
}

void MidiImportSettingComponent::InitializeLaunchOptions(juce::DialogWindow::LaunchOptions& options,
                                                         const juce::String& title, juce::Component* content,
                                                         juce::Component* centreAround) {
  DialogContent::InitializeLaunchOptions(options, title, content, centreAround);
}

// Indices are zero-based and ascending, whereas the labels count tracks from 1. The result is
// empty when no toggle is on.
std::vector<int> MidiImportSettingComponent::GetSelectedTrackIndices() const {
  std::vector<int> indices;
  for (size_t i = 0; i < track_toggles.size(); ++i)
    if (track_toggles[i]->getToggleState()) indices.push_back(static_cast<int>(i));
  return indices;
}

// The offsets belong to the same grid as in resized, and the two must change together. With four
// tracks the last row ends at 165, the second heading starts at 180 and the first option at 210.
void MidiImportSettingComponent::paint(juce::Graphics& g) {
  const int n = static_cast<int>(track_toggles.size());
  DialogContent::DrawHeading(g, *this, juce::translate("Track to load"), {15, 15, getWidth() - 30, 30});
  DialogContent::DrawHeading(g, *this, juce::translate("Option"), {15, 30 * n + 60, getWidth() - 30, 30});
}

void MidiImportSettingComponent::resized() {
  const int w = getWidth();
  const int n = static_cast<int>(track_toggles.size());
  for (int i = 0; i < n; ++i) track_toggles[static_cast<size_t>(i)]->setBounds(30, 45 + 30 * i, w - 60, 30);
  auto_quantize_toggle.setBounds(30, 30 * n + 90, w - 60, 30);
  quantize_box.setBounds(60, 30 * n + 120, w - 120, 30);
  if (option_offered_) tempo_option_toggle.setBounds(30, 30 * n + 165, w - 60, 30);
  DialogContent::PlaceImportAndCancel(import_button, cancel_button, w, getHeight());
}
