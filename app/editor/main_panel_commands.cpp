/*
 * Carries out the editor's commands on the lane in charge, builds that lane's context menu and
 * moves vowels onto note starts. A command id reaches RunCommand, which asks LaneInCharge for the
 * lane that control_panel_status_ selects and then hands the work to the bulk panel, the symbol
 * panel or that lane. The vowel correction takes the timing values out of singer_, edits them in a
 * local vector and gives them back only if something was shifted. mouseUp ends a drag by clearing
 * the speeds and the anchor that the drag handlers work with, then opens the menu for a popup
 * click.
 */
#include <algorithm>

#include <juce_audio_processors/juce_audio_processors.h>

#include "app/document/singer_tags.h"
#include "app/editor/main_panel.h"
#include "app/editor/menu_shortcut_text.h"
#include "app/services/config.h"
#include "app/wrapper/singer_resources.h"
#include "app/wrapper/singer_utilities.h"

namespace {

constexpr int kBatchLyricCommand = 10;
constexpr int kPasteOnlyLyricsCommand = 53;
constexpr int kVowelTimingCommand = 87;
// The same lane number as case 1 in LaneInCharge; the two must stay equal.
constexpr int kTimingLane = 1;
constexpr int kValuesPerPhoneme = 5;
constexpr double kMinimumGap = 0.005;
// Slightly above the gap, so that values already 5 ms apart in floating point count as apart.
constexpr double kGapTolerance = 0.0050000001;

// An unknown language yields an empty configuration; CorrectVowelTiming gives up when the vowel
// list made from it is empty.
juce::String VowelConfiguration(int language) {
  switch (language) {
    case 0: return SingerResources::JapaneseConfiguration();
    case 1: return SingerResources::EnglishConfiguration();
    case 2: return SingerResources::ChineseConfiguration();
    case 3: return SingerResources::KoreanConfiguration();
    default: return {};
  }
}

// Characters a phoneme carries beyond its name in a language: stress marks in English, tones in Chinese.
juce::String IgnoredCharacters(int language) {
  if (language == 1) return "*~";
  if (language == 2) return "01234";
  return {};
}

}  // namespace

// Edits elapsed in place and returns whether a vowel got a nonzero shift. elapsed holds five
// values per phoneme, so those of phoneme j begin at index 5 * j. In a note that touches the
// range, the first vowel is shifted so that the last value of the phoneme before it falls on the
// note's start; neighbours left too close are then pushed away.
bool CorrectVowelTiming(const Score& score, const std::vector<std::string>& phonemes, juce::Range<int> range,
                        int language, std::vector<double>& elapsed) {
  if (range.getStart() == range.getEnd()) return false;
  const juce::StringArray vowels = SingerUtilities::GetVowelPhonemeList(VowelConfiguration(language));
  if (vowels.isEmpty()) return false;
  const juce::String ignored = IgnoredCharacters(language);
  const juce::ValueTree& notes = score.note_track_.events_;
  bool changed = false;
  for (int i = 0; i < notes.getNumChildren(); ++i) {
    const juce::ValueTree note = notes.getChild(i);
    const int clock = note[ATTRIBUTE_CLOCK];
    // Stopping here relies on the notes being ordered by clock. A note that starts exactly at the
    // range's end still counts, while one that ends exactly at its start does not: for 480 to 960,
    // a note at 960 is handled and one from 0 to 480 is skipped.
    if (clock > range.getEnd()) break;
    if (clock + static_cast<int>(note[ATTRIBUTE_DURATION]) <= range.getStart()) continue;
    int first = 0;
    int count = 0;
    // The very first phoneme has no predecessor, and the shift below reads and moves the
    // predecessor's values, so a note starting at phoneme 0 is left alone.
    if (!GetPhonemeIndex(score, i, phonemes, first, count) || first <= 0) continue;
    juce::StringArray parts;
    if (!SingerUtilities::SplitPhonemeNames(note[ATTRIBUTE_PHONEME].toString(), parts)) continue;
    for (int p = 0; p < count && p < parts.size(); ++p) {
      // Stress marks and tone digits are stripped before the lookup, so in language 2 a name
      // ending in 1 is looked up without the digit.
      if (!vowels.contains(parts[p].removeCharacters(ignored))) continue;
      const int j = first + p;
      const std::size_t k = static_cast<std::size_t>(kValuesPerPhoneme * j);
      if (elapsed.size() >= static_cast<std::size_t>(first + kValuesPerPhoneme * count) && elapsed.size() > k + 3) {
        // For phoneme 3, k is 15: elapsed[14] is the value that must land on the note's start, and
        // delta is the distance it has to travel.
        const double delta = score.tempo_track_->TicksToSeconds(clock) - elapsed[k - 1];
        // Nine values move together, the five of the phoneme before and the first four of the
        // vowel, so the spacing inside this block survives. For k = 15 these are indices 10 to 18.
        for (std::size_t r = k - 5; r <= k + 3; ++r) elapsed[r] += delta;
        // Walks back from the block and pulls values earlier until a pair is far enough apart. If
        // the block now begins at 1.000 and the values before it are 1.002 and 0.980, the first
        // becomes 0.995 and the walk stops at 0.980.
        if (j >= 2)
          for (std::size_t r = k - 6; r + 1 > 0 && elapsed[r + 1] - elapsed[r] < kGapTolerance; --r)
            elapsed[r] = elapsed[r + 1] - kMinimumGap;
        // The mirror image towards the end: later values are pushed on in 5 ms steps until the
        // first sufficient gap, which leaves the rest of the song's timing untouched.
        for (std::size_t r = k + 4; r < elapsed.size() && elapsed[r] - elapsed[r - 1] < kGapTolerance; ++r)
          elapsed[r] = elapsed[r - 1] + kMinimumGap;
        changed = changed || delta != 0.0;
      }
      // Only the first vowel of a note is aligned; further vowels in the same note move only if
      // the spacing loop pushes them.
      break;
    }
  }
  return changed;
}

// Does nothing unless the timing lane is shown, the score is editable and the lane has a selected
// range. Skipping the write when nothing was shifted spares the singer a needless parameter
// change.
void MainPanel::CorrectVowelTimingOfSelection() {
  if (!IsEditable() || control_panel_status_.main_panel_ != kTimingLane) return;
  const juce::Range<int> range = main_panel_status_.lane_selected_range_;
  if (range.getStart() == range.getEnd()) return;
  std::vector<std::string> phonemes;
  singer_.GetPhonemeSequence(phonemes);
  std::vector<double> elapsed;
  singer_.GetElapsedTimeParameter(elapsed, false);
  if (CorrectVowelTiming(singer_.GetScore(), phonemes, range, singer_.GetVoiceLanguageID(), elapsed))
    singer_.ChangeElapsedTimeParameter(elapsed, 0);
}

// Returns nullptr for a lane number without a case, and RunCommand then ignores the command,
// zooming included. The const_cast lets a const query hand out a lane that the callers may change.
BasePanel* MainPanel::LaneInCharge() const {
  auto* self = const_cast<MainPanel*>(this);
  switch (control_panel_status_.main_panel_) {
    case -1: return &self->note_editor_;
    case 1: return &self->timing_lane_;
    case 6: return &self->alpha_lane_;
    case 7: return &self->c0_lane_;
    case 8: return &self->log_f0_lane_;
    case 9: return &self->vibrato_lane_;
    case 12: return &self->husky_lane_;
    default: return nullptr;
  }
}

void MainPanel::applicationCommandInvoked(const juce::ApplicationCommandTarget::InvocationInfo& info) {
  RunCommand(info.commandID);
}

// The order of the checks is the rule here: note movement first, then zooming, which works even
// while editing is locked, then everything that needs an editable score. Copying sits behind that
// lock too.
void MainPanel::RunCommand(int id) {
  BasePanel* lane = LaneInCharge();
  if (lane == nullptr) return;
  const bool recording = !IsEditable();
  const bool bulkTool = control_panel_status_.edit_tool_ == kBulkSelectionTool;
  // Selected marks keep the arrow-type commands from moving notes, except while the bulk selection
  // tool is active.
  const bool markBlocks = !bulkTool && symbol_panel_.IsMarkSelected();
  const bool notesInCharge = lane == &note_editor_;
  const juce::Range<int> bulk = main_panel_status_.collective_selected_range_;
  const bool bulkSet = bulk.getStart() != bulk.getEnd();
  Clipboard& clipboard = *clipboard_;

  if (id >= 17 && id <= 24) {
    if (recording || markBlocks || !notesInCharge) return;
    if (id <= 22)
      note_editor_.MoveNote(static_cast<NoteLabelSequence::MoveDirection>(id - 17));
    else
      note_editor_.SelectMultipleNotes(id == 23);
    return;
  }
  switch (id) {
    case 42: horizontal_zoom_.setValue(horizontal_zoom_.getValue() + 1.0, juce::sendNotificationSync); return;
    case 43: horizontal_zoom_.setValue(horizontal_zoom_.getValue() - 1.0, juce::sendNotificationSync); return;
    // The signs are opposite to the horizontal ones because a smaller vertical value shows less of
    // the range, whereas a larger horizontal value shows fewer ticks. Commands 42 and 44 therefore
    // both zoom in.
    case 44: vertical_zoom_.setValue(vertical_zoom_.getValue() - 0.01, juce::sendNotificationSync); return;
    case 45: vertical_zoom_.setValue(vertical_zoom_.getValue() + 0.01, juce::sendNotificationSync); return;
    default: break;
  }
  if (recording) return;
  switch (id) {
    case kPasteOnlyLyricsCommand:
      if (notesInCharge && clipboard.IsClipped(0)) note_editor_.PasteOnlyLyrics(clipboard);
      return;
    case kVowelTimingCommand: CorrectVowelTimingOfSelection(); return;
    case juce::StandardApplicationCommandIDs::del:
      // Delete, cut and copy share one precedence: a non-empty bulk range wins, then selected
      // marks, then the lane. The test is the range itself, not the active tool.
      if (bulkSet)
        bulk_panel_.DeleteData();
      else if (symbol_panel_.IsMarkSelected())
        symbol_panel_.DeleteData();
      else
        lane->DeleteData();
      return;
    case juce::StandardApplicationCommandIDs::cut:
      if (bulkSet) {
        // The copy has to come before the deletion, or there would be nothing left to put on the
        // clipboard.
        bulk_panel_.CopyData(clipboard);
        bulk_panel_.DeleteData();
      } else if (symbol_panel_.IsMarkSelected()) {
        symbol_panel_.CutData(clipboard);
      } else {
        lane->CutData(clipboard);
      }
      return;
    case juce::StandardApplicationCommandIDs::copy:
      if (bulkSet)
        bulk_panel_.CopyData(clipboard);
      else if (symbol_panel_.IsMarkSelected())
        symbol_panel_.CopyData(clipboard);
      else
        lane->CopyData(clipboard);
      return;
    case juce::StandardApplicationCommandIDs::paste: {
      const double seconds = PlayTime();
      // Paste is routed by what the clipboard holds rather than by what is selected, so bulk data
      // goes back to the bulk panel whichever lane is in charge.
      if (clipboard.IsClipped(CollectiveSelectionPanel::CLIP_SOURCE_ID))
        bulk_panel_.PasteData(clipboard, seconds);
      else if (clipboard.IsMarkClipped())
        symbol_panel_.PasteData(clipboard, seconds);
      else
        lane->PasteData(clipboard, seconds);
      return;
    }
    case juce::StandardApplicationCommandIDs::selectAll:
      // Selecting and deselecting follow the active tool instead of the bulk range, since select
      // all must work while that range is still empty.
      if (bulkTool)
        bulk_panel_.SelectAllData();
      else if (symbol_panel_.IsMarkSelected())
        symbol_panel_.SelectAllData();
      else
        lane->SelectAllData();
      return;
    case juce::StandardApplicationCommandIDs::deselectAll:
      if (bulkTool) {
        ClearCollectiveSelectedRange();
      } else {
        symbol_panel_.ClearSelectedState();
        lane->ClearSelectedState();
      }
      return;
    default: return;
  }
}

juce::PopupMenu MainPanel::CreateLanePopupMenu() {
  juce::PopupMenu menu;
  // JUCE takes an item's text and state from the command manager, and adds no item for an id that
  // is not registered there.
  for (int tool = 34; tool <= 39; ++tool) menu.addCommandItem(&command_manager_, tool);
  menu.addSeparator();
  juce::PopupMenu modes;
  for (int mode = 27; mode <= 33; ++mode) modes.addCommandItem(&command_manager_, mode);
  menu.addSubMenu(TRANS("Edit Mode"), modes);
  menu.addSeparator();
  juce::PopupMenu measures;
  measures.addCommandItem(&command_manager_, 25);
  measures.addCommandItem(&command_manager_, 26);
  menu.addSubMenu(TRANS("Measure"), measures);
  menu.addSeparator();
  for (const int command : {static_cast<int>(juce::StandardApplicationCommandIDs::cut),
                            static_cast<int>(juce::StandardApplicationCommandIDs::copy),
                            static_cast<int>(juce::StandardApplicationCommandIDs::paste),
                            static_cast<int>(juce::StandardApplicationCommandIDs::del)})
    menu.addCommandItem(&command_manager_, command);
  BasePanel* lane = LaneInCharge();
  // The vibrato lane in edit mode 0 gets no Select All item, so the menu ends here.
  if (lane == &vibrato_lane_ && vibrato_lane_.edit_mode() == 0) return menu;
  menu.addCommandItem(&command_manager_, juce::StandardApplicationCommandIDs::selectAll);
  if (lane == &timing_lane_) {
    menu.addSeparator();
    menu.addCommandItem(&command_manager_, kVowelTimingCommand);
  } else if (lane == &note_editor_) {
    menu.addSeparator();
    menu.addCommandItem(&command_manager_, kBatchLyricCommand);
    const SingerConstants::VoiceLanguageID language = singer_.GetVoiceLanguageID();
    if (language == SingerConstants::JAPANESE || language == SingerConstants::ENGLISH) {
      const bool split = Config::GetInstance().GetAutoSplitEnglishLyrics();
      menu.addItem(TRANS("Auto Split English Lyrics"), true, split,
                   [split] { Config::GetInstance().SetAutoSplitEnglishLyrics(!split); });
    }
  }
  return menu;
}

void MainPanel::mouseUp(const juce::MouseEvent& e) {
  // Zero speeds make the auto-scroll timer stop itself at its next callback.
  horizontal_speed_ = 0.0;
  vertical_speed_ = 0.0;
  drag_anchor_.reset();
  drag_axis_locked_ = false;
  if (!e.mods.isPopupMenu()) return;
  if (OnSymbolPanel(e.eventComponent) || e.eventComponent == &note_editor_ ||
      note_editor_.isParentOf(e.eventComponent))
    return;
  juce::PopupMenu::Options options =
      juce::PopupMenu::Options().withTargetScreenArea(juce::Rectangle<int>(e.getScreenX(), e.getScreenY(), 1, 1));
  if (auto* editor = findParentComponentOfClass<juce::AudioProcessorEditor>()) options = options.withParentComponent(editor);
  juce::PopupMenu menu = CreateLanePopupMenu();
  // The texts have to be set before the menu is shown, as the menu window is built from the items
  // as they are then.
  NameMenuShortcuts(menu);
  menu.showMenuAsync(options);
}
