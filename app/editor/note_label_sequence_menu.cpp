/*
 * Builds and shows the context menu of a clicked note label, and resets the phonemes of the
 * selected notes. ShowPopupMenu turns the clicked component into a note index, has CreatePopupMenu
 * fill a menu for it and shows that menu asynchronously. With two or more notes selected, the
 * slur, articulation and expression items reflect the selection; otherwise they reflect the
 * clicked note. An item either sends a command id through command_manager_ or runs a callback when
 * it is chosen. ResetPhoneme edits copies of the notes and hands them to singer_ in one call.
 */
#include <algorithm>

#include <juce_audio_processors/juce_audio_processors.h>

#include "app/document/singer_tags.h"
#include "app/editor/menu_shortcut_text.h"
#include "app/editor/note_label_sequence.h"
#include "app/editor/tri_state_popup_menu_component.h"
#include "app/services/config.h"
#include "app/wrapper/singer_utilities.h"

namespace {

// These ids must match the commands registered with command_manager_, because JUCE looks up an
// item's text and state by id and adds nothing for an unregistered one.
constexpr int kSetSlurCommand = 1;
constexpr int kBatchLyricCommand = 10;
constexpr int kQuantizeCommand = 11;
constexpr int kPropertyCommand = 12;
constexpr int kInsertMeasureCommand = 25;
constexpr int kInsertMeasuresCommand = 26;
constexpr int kUnsetSlurCommand = 52;
constexpr int kPasteOnlyLyricsCommand = 53;

// A missing attribute counts as off, the same as one stored as false.
bool Has(const juce::ValueTree& note, const juce::Identifier& attribute) {
  return note.hasProperty(attribute) && static_cast<bool>(note[attribute]);
}

}  // namespace

juce::PopupMenu NoteLabelSequence::CreatePopupMenu(int index) {
  juce::PopupMenu menu;
  NoteLabel* clicked = LabelAt(index);
  // Without a label at this index there is no note to describe, so the caller gets an empty menu.
  if (clicked == nullptr) return menu;
  std::vector<juce::ValueTree> selected;
  // A null selection leaves the list empty, which leads to the single-note branch below.
  if (selected_notes_ != nullptr) {
    std::vector<std::pair<std::int64_t, NoteLabel*>> sorted;
    for (size_t i = 0; i < selected_notes_->labels_.size(); ++i)
      sorted.emplace_back(selected_notes_->indices_[i], selected_notes_->labels_[i]);
    // The slur test below looks at the first and last note, so the notes must be in index order,
    // not in the order they were selected: indices 5, 3, 4 become 3, 4, 5.
    std::sort(sorted.begin(), sorted.end());
    for (const auto& entry : sorted) selected.push_back(entry.second->note_);
  }
  // The menu is shown asynchronously, so this component may be deleted while it is open. The
  // pointer then turns null and the callbacks do nothing.
  const juce::Component::SafePointer<NoteLabelSequence> self(this);
  // Makes a menu action with the target state fixed now, while the menu is built; the state is not
  // read again when the item is chosen.
  const auto update = [self](const juce::Identifier& attribute, bool on) {
    return [self, attribute, on] {
      if (self != nullptr) self->UpdateAttribute(attribute, on);
    };
  };
  // May capture the bare this pointer because it runs while the menu is being built and is not
  // stored in an item.
  const auto validForVoice = [this](const juce::String& name) {
    return std::any_of(voice_symbols_.begin(), voice_symbols_.end(),
                       [&name](const SpecialSymbolInformation& symbol) { return symbol.name == name; });
  };
  const juce::Identifier* articulations[] = {&ATTRIBUTE_ACCENT, &ATTRIBUTE_STACCATO, &ATTRIBUTE_BREATH};

  if (selected.size() > 1) {
    // Offers to remove the slur when the first note starts one and the last note ends one; the
    // notes between are not looked at. Any other combination offers to set it.
    menu.addCommandItem(&command_manager_,
                        Has(selected.front(), ATTRIBUTE_SLUR_START) && Has(selected.back(), ATTRIBUTE_SLUR_STOP)
                            ? kUnsetSlurCommand
                            : kSetSlurCommand);
    menu.addSeparator();
    // On, off, or mixed (2) over the selected notes.
    const auto triState = [&selected](const juce::Identifier& attribute) {
      // Compares the notes with the first one: on, on, off returns mixed at the third note, while
      // off, off runs through the loop and returns off.
      const bool first = Has(selected.front(), attribute);
      for (const juce::ValueTree& note : selected)
        if (Has(note, attribute) != first) return TriStatePopupMenuComponent::kMixed;
      return first ? TriStatePopupMenuComponent::kOn : TriStatePopupMenuComponent::kOff;
    };
    // The row's callback outlives this function, so it captures self and a copy of the attribute,
    // but not triState, which refers to the local selection list.
    const auto triStateItem = [self, triState](const juce::Identifier& attribute, const juce::String& text) {
      juce::ReferenceCountedObjectPtr<TriStatePopupMenuComponent> row(new TriStatePopupMenuComponent(triState(attribute)));
      row->on_change_ = [self, attribute](TriStatePopupMenuComponent::State state) {
        // Mixed describes differing notes and is not a value to write, so just on and off are
        // passed on to the selection.
        if (self != nullptr && state != TriStatePopupMenuComponent::kMixed)
          self->UpdateAttribute(attribute, state == TriStatePopupMenuComponent::kOn);
      };
      juce::PopupMenu::Item item(text);
      item.customComponent = row;
      return item;
    };
    juce::PopupMenu articulation;
    for (const juce::Identifier* attribute : articulations)
      articulation.addItem(triStateItem(*attribute, TRANS(attribute->toString())));
    menu.addSubMenu(TRANS("Articulation"), articulation);
    juce::PopupMenu expressions;
    for (const auto& [attribute, name] : SpecialSymbolInformation::GetSpecialSymbolPairList()) {
      const bool valid = validForVoice(name);
      // An expression the voice lacks is left out when no selected note uses it. If at least one
      // does, it stays in the menu in red, so that it can still be switched off.
      if (!valid && triState(attribute) == TriStatePopupMenuComponent::kOff) continue;
      juce::PopupMenu::Item item = triStateItem(attribute, TRANS(name));
      if (!valid) item.colour = juce::Colours::red;
      expressions.addItem(std::move(item));
    }
    menu.addSubMenu(TRANS("Singing Expression"), expressions);
  } else {
    const juce::ValueTree& note = clicked->note_;
    const bool start = Has(note, ATTRIBUTE_SLUR_START);
    const bool stop = Has(note, ATTRIBUTE_SLUR_STOP);
    // Set and Clear differ in their text and tick alone. Both run the same SetSlur call, whose
    // second argument picks the start (true) or the end (false) of the slur.
    menu.addItem(TRANS(start ? "Clear slur start" : "Set slur start"), true, start, [self, index] {
      if (self != nullptr) self->SetSlur(index, true);
    });
    menu.addItem(TRANS(stop ? "Clear slur end" : "Set slur end"), true, stop, [self, index] {
      if (self != nullptr) self->SetSlur(index, false);
    });
    menu.addSeparator();
    juce::PopupMenu articulation;
    for (const juce::Identifier* attribute : articulations) {
      const bool on = Has(note, *attribute);
      // The tick shows the present state and the action writes its opposite.
      articulation.addItem(TRANS(attribute->toString()), true, on, update(*attribute, !on));
    }
    menu.addSubMenu(TRANS("Articulation"), articulation);
    juce::PopupMenu expressions;
    for (const auto& [attribute, name] : SpecialSymbolInformation::GetSpecialSymbolPairList()) {
      const bool valid = validForVoice(name);
      const bool on = Has(note, attribute);
      // The same rule as for several notes: an expression unknown to the voice is listed, in red,
      // just when this note carries it.
      if (!valid && !on) continue;
      juce::PopupMenu::Item item(TRANS(name));
      item.setTicked(on).setAction(update(attribute, !on));
      if (!valid) item.colour = juce::Colours::red;
      expressions.addItem(std::move(item));
    }
    menu.addSubMenu(TRANS("Singing Expression"), expressions);
  }

  menu.addSeparator();
  juce::PopupMenu measure;
  measure.addCommandItem(&command_manager_, kInsertMeasureCommand);
  measure.addCommandItem(&command_manager_, kInsertMeasuresCommand);
  menu.addSubMenu(TRANS("Measure"), measure);
  menu.addSeparator();
  menu.addCommandItem(&command_manager_, kQuantizeCommand);
  menu.addSeparator();
  // Works from selected_notes_ and not from the clicked index, so it has no effect when there is
  // no selection.
  menu.addItem(TRANS("Reset phoneme"), [self] {
    if (self != nullptr) self->ResetPhoneme();
  });
  menu.addSeparator();
  // The casts give the JUCE enum values the same type as the int constant, which the braced list
  // needs to deduce its element type.
  for (const int command : {static_cast<int>(juce::StandardApplicationCommandIDs::cut),
                            static_cast<int>(juce::StandardApplicationCommandIDs::copy),
                            static_cast<int>(juce::StandardApplicationCommandIDs::paste), kPasteOnlyLyricsCommand,
                            static_cast<int>(juce::StandardApplicationCommandIDs::del),
                            static_cast<int>(juce::StandardApplicationCommandIDs::selectAll)})
    menu.addCommandItem(&command_manager_, command);
  menu.addSeparator();
  menu.addCommandItem(&command_manager_, kBatchLyricCommand);
  const SingerConstants::VoiceLanguageID language = singer_.GetVoiceLanguageID();
  // The setting is offered for Japanese and English voices alone. It lives in the shared Config,
  // so it is not tied to this note or track.
  if (language == SingerConstants::JAPANESE || language == SingerConstants::ENGLISH) {
    const bool split = Config::GetInstance().GetAutoSplitEnglishLyrics();
    menu.addItem(TRANS("Auto Split English Lyrics"), true, split,
                 [split] { Config::GetInstance().SetAutoSplitEnglishLyrics(!split); });
  }
  menu.addSeparator();
  menu.addCommandItem(&command_manager_, kPropertyCommand);
  return menu;
}

void NoteLabelSequence::ShowPopupMenu(const juce::MouseEvent& e) {
  const int index = NoteIndexOf(e.eventComponent);
  // A negative index means the event did not come from a known note label, so no menu opens.
  if (index < 0) return;
  juce::PopupMenu::Options options = juce::PopupMenu::Options().withTargetComponent(e.eventComponent);
  // Inside an audio processor editor the menu becomes a child of that editor instead of a separate
  // desktop window.
  if (auto* editor = findParentComponentOfClass<juce::AudioProcessorEditor>()) options = options.withParentComponent(editor);
  juce::PopupMenu menu = CreatePopupMenu(index);
  // Has to run on the finished menu, before it is shown.
  NameMenuShortcuts(menu);
  menu.showMenuAsync(options);
}

void NoteLabelSequence::ResetPhoneme() {
  if (selected_notes_ == nullptr) return;
  std::vector<int> indices;
  std::vector<juce::ValueTree> copies;
  for (size_t i = 0; i < selected_notes_->labels_.size(); ++i) {
    const int index = static_cast<int>(selected_notes_->indices_[i]);
    // Leaves before anything has been changed if one selected note is invalid or its index lies
    // past the end of the track: either the whole selection is reset or none of it.
    if (!selected_notes_->labels_[i]->note_.isValid() || index >= score_.note_track_.events_.getNumChildren()) return;
    juce::ValueTree copy = score_.note_track_.CreateCopyOfEvent(index);
    const juce::String lyric = copy[ATTRIBUTE_LYRIC].toString();
    // A note needs editing if its lyric holds more than ExtractLyric returns or if it stores
    // phonemes from an earlier analysis. Other notes are still added to the lists, unedited, so
    // indices and copies keep matching by position.
    if (SingerUtilities::ExtractLyric(lyric) != lyric || copy.hasProperty(ATTRIBUTE_PAST_ANALYZED_PHONEME)) {
      // The null undo manager keeps these edits of the copy from being recorded as undo steps of
      // their own.
      copy.setProperty(ATTRIBUTE_LYRIC, SingerUtilities::ExtractLyric(lyric), nullptr);
      copy.removeProperty(ATTRIBUTE_PAST_ANALYZED_PHONEME, nullptr);
    }
    indices.push_back(index);
    copies.push_back(copy);
  }
  singer_.ChangeNotes(indices, copies);
  // Copying a ValueTree shares its data, so these are the same trees that were handed to singer_,
  // which lets the notes be recognised for reselection.
  notes_to_reselect_ = copies;
}
