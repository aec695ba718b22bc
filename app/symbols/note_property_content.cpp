/*
 * Fills its controls from a copied note, listens to them, and turns each callback into a property
 * change on note_ followed by Change, which passes the note on under index_. The callbacks do
 * nothing while note_ is invalid; the empty editor and the destructor both rely on that.
 * expression_toggles_ and expression_ids_ are parallel, so entry i of one belongs to entry i of
 * the other.
 */
#include "app/symbols/note_property_content.h"

#include "app/document/singer_tags.h"
#include "app/services/config.h"
#include "app/symbols/note_property_rows.h"
#include "app/wrapper/singer_utilities.h"

namespace Rows = NotePropertyRows;

NotePropertyContent::NotePropertyContent(DWSingerWrapper& wrapper, const juce::ValueTree& note, int index,
                                         const std::vector<SpecialSymbolInformation>& specialSymbols)
    : wrapper_(wrapper), note_(note.createCopy()), index_(index), special_symbols_(specialSymbols) {
  // A valid note with a negative index is dropped as well, so that the validity of note_ alone
  // tells whether there is anything to edit.
  if (!note_.isValid() || index_ < 0) {
    note_ = juce::ValueTree();
    return;
  }
  for (size_t i = 0; i < attribute_toggles_.size(); ++i)
    attribute_toggles_[i].setButtonText(juce::translate(Rows::AttributeTexts()[i]));
  for (const SpecialSymbolInformation::Pair& pair : SpecialSymbolInformation::GetSpecialSymbolPairList()) {
    const bool offered = Rows::IsOffered(special_symbols_, pair.second);
    const bool present = note_.hasProperty(pair.first);
    // An expression that the note carries but the voice lacks still gets a toggle, so it can be
    // switched off.
    if (!offered && !present) continue;
    auto toggle = std::make_unique<juce::ToggleButton>(juce::translate(pair.second));
    if (!offered) Rows::MarkAsNotOffered(*toggle);
    // The state is set silently and before the listener is added, so filling the editor does not
    // count as an edit.
    toggle->setToggleState(present, juce::dontSendNotification);
    toggle->addListener(this);
    addAndMakeVisible(*toggle);
    expression_toggles_.push_back(std::move(toggle));
    expression_ids_.push_back(pair.first);
  }

  Rows::FillPitchList(pitch_, Config::GetInstance().GetDisplayMiddleC());
  // Item ids are note numbers, so the list must be filled first. A note outside the listed range
  // shows no selection.
  pitch_.setSelectedId(Rows::NoteNumberOf(note_), juce::dontSendNotification);
  Rows::StyleLyricField(lyric_);
  lyric_.setText(SingerUtilities::ExtractLyric(note_[ATTRIBUTE_LYRIC].toString()), false);
  Rows::StylePhonemeField(phoneme_);
  phoneme_.setText(note_[ATTRIBUTE_PHONEME].toString(), false);

  for (size_t i = 0; i < attribute_toggles_.size(); ++i) {
    attribute_toggles_[i].setToggleState(note_.hasProperty(Rows::AttributeIds()[i]), juce::dontSendNotification);
    addAndMakeVisible(attribute_toggles_[i]);
    attribute_toggles_[i].addListener(this);
  }
  for (size_t i = 0; i < row_labels_.size(); ++i) {
    row_labels_[i].setText(juce::translate(Rows::RowTexts()[i]), juce::dontSendNotification);
    addAndMakeVisible(row_labels_[i]);
  }
  for (juce::Component* field : std::initializer_list<juce::Component*>{&pitch_, &lyric_, &phoneme_})
    addAndMakeVisible(field);
  pitch_.addListener(this);
  lyric_.addListener(this);
  phoneme_.addListener(this);
  // Runs once the fields hold their text, because it also recolours text that is already there.
  lookAndFeelChanged();
  // Comes last: setting the size calls resized, which lays out the controls created above.
  setBounds(getX(), getY(), 270, Rows::Height(GetNumExpressions()));
}

NotePropertyContent::~NotePropertyContent() {
  // Cleared before anything else, so that a callback arriving during teardown, such as a loss of
  // focus, finds no note and writes nothing.
  note_ = juce::ValueTree();
  pitch_.removeListener(this);
  lyric_.removeListener(this);
  phoneme_.removeListener(this);
  for (juce::ToggleButton& toggle : attribute_toggles_) toggle.removeListener(this);
  for (auto& toggle : expression_toggles_) toggle->removeListener(this);
}

void NotePropertyContent::lookAndFeelChanged() {
  for (size_t i = 0; i < row_labels_.size(); ++i)
    row_labels_[i].setText(juce::translate(Rows::RowTexts()[i]), juce::dontSendNotification);
  for (size_t i = 0; i < attribute_toggles_.size(); ++i)
    attribute_toggles_[i].setButtonText(juce::translate(Rows::AttributeTexts()[i]));
  for (size_t i = 0; i < expression_toggles_.size(); ++i) {
    // The label is derived from the id and not read from the button, whose text is already
    // translated.
    const juce::String label = SpecialSymbolInformation::LabelOf(expression_ids_[i]);
    expression_toggles_[i]->setButtonText(juce::translate(label));
    if (!Rows::IsOffered(special_symbols_, label)) Rows::MarkAsNotOffered(*expression_toggles_[i]);
  }
  const juce::Colour text = findColour(juce::Label::textColourId);
  for (juce::TextEditor* field : {&lyric_, &phoneme_}) {
    field->setColour(juce::TextEditor::textColourId, text);
    // The colour set above applies only to text added later; existing text has to be recoloured
    // separately.
    field->applyColourToAllText(text);
  }
}

void NotePropertyContent::resized() {
  if (!note_.isValid()) return;
  Rows::Rows rows{{}, &pitch_, &lyric_, &phoneme_, {}, {}};
  for (size_t i = 0; i < row_labels_.size(); ++i) rows.labels[i] = &row_labels_[i];
  for (size_t i = 0; i < attribute_toggles_.size(); ++i) rows.attributes[i] = &attribute_toggles_[i];
  for (auto& toggle : expression_toggles_) rows.expressions.push_back(toggle.get());
  Rows::LayOut(rows, getWidth(), getHeight());
}

void NotePropertyContent::comboBoxChanged(juce::ComboBox* box) {
  if (box != &pitch_ || !note_.isValid()) return;
  const int id = pitch_.getSelectedId();
  // No list item is selected, so the box goes back to the note's pitch and nothing is changed.
  if (id < 1) {
    pitch_.setSelectedId(Rows::NoteNumberOf(note_), juce::dontSendNotification);
    return;
  }
  Rows::SetPitch(note_, id);
  // The lyric of a do-re-mi note follows its pitch. Only the property's type is tested, so a
  // stored false counts too.
  if (note_[ATTRIBUTE_DOREMI].isBool()) {
    note_.setProperty(ATTRIBUTE_LYRIC,
                      Rows::DoReMiLyric(wrapper_, note_[ATTRIBUTE_CLOCK], id,
                                        Config::GetInstance().GetAdjustingBackgroundAndLyrics()),
                      nullptr);
    note_.removeProperty(ATTRIBUTE_PAST_ANALYZED_PHONEME, nullptr);
  }
  Change();
}

void NotePropertyContent::textEditorFocusLost(juce::TextEditor& editor) { ChangeLyricOrPhoneme(editor); }

void NotePropertyContent::textEditorReturnKeyPressed(juce::TextEditor& editor) { ChangeLyricOrPhoneme(editor); }

void NotePropertyContent::ChangeLyricOrPhoneme(juce::TextEditor& editor) {
  if (!note_.isValid()) return;
  if (&editor == &lyric_) {
    note_.setProperty(ATTRIBUTE_LYRIC,
                      SingerUtilities::ReplaceLyric(note_[ATTRIBUTE_LYRIC].toString(), lyric_.getText()), nullptr);
    // A typed lyric ends the do-re-mi state; otherwise the next pitch change would overwrite it.
    note_.removeProperty(ATTRIBUTE_DOREMI, nullptr);
    note_.removeProperty(ATTRIBUTE_PAST_ANALYZED_PHONEME, nullptr);
    Change();
  } else if (&editor == &phoneme_) {
    const juce::String phoneme = phoneme_.getText();
    // A phoneme that is invalid for the voice's language is replaced by the stored one, and no
    // change is sent.
    if (!SingerUtilities::IsValidPhoneme(phoneme, wrapper_.GetVoiceLanguage())) {
      phoneme_.setText(note_[ATTRIBUTE_PHONEME].toString(), false);
      return;
    }
    if (phoneme != note_[ATTRIBUTE_PHONEME].toString()) {
      // The phoneme travels inside the lyric: "ra" with the phoneme "r a" becomes "ra[r a]". The
      // phoneme attribute itself is not written here.
      note_.setProperty(ATTRIBUTE_LYRIC, lyric_.getText() + "[" + phoneme + "]", nullptr);
      note_.removeProperty(ATTRIBUTE_DOREMI, nullptr);
    }
    Change();
  }
}

void NotePropertyContent::buttonClicked(juce::Button* button) {
  if (!note_.isValid()) return;
  juce::Identifier id;
  for (size_t i = 0; i < attribute_toggles_.size(); ++i)
    if (button == &attribute_toggles_[i]) id = Rows::AttributeIds()[i];
  for (size_t i = 0; i < expression_toggles_.size(); ++i)
    if (button == expression_toggles_[i].get()) id = expression_ids_[i];
  if (!id.isValid()) return;
  // Presence is what counts: the constructor reads these toggles with hasProperty, so switching
  // off must remove the property, not store false.
  if (button->getToggleState())
    note_.setProperty(id, true, nullptr);
  else
    note_.removeProperty(id, nullptr);
  Change();
}

void NotePropertyContent::Change() {
  // An empty editor has nothing to write; an invalid tree would replace the note.
  if (!note_.isValid()) return;
  // Called before the wrapper is touched, so the callback still sees the state before the edit.
  if (onBeforeChange) onBeforeChange();
  wrapper_.ChangeNotes({index_}, {note_});
}
