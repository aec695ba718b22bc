/*
 * Edits a group of notes through deep copies: the constructor copies the notes and fills the rows,
 * and the controls' callbacks lead to Change. That method reads all the controls afresh, writes
 * pitch first, then lyric and phoneme, then the toggles into the copies, and passes them with the
 * indices to the wrapper. The texts shown at construction are kept so that an untouched field can
 * be told from an entry. Rows left empty or mixed are skipped, which is how notes keep values that
 * differ.
 */
#include "app/symbols/multiple_note_property_content.h"

#include <algorithm>

#include "app/document/singer_tags.h"
#include "app/services/config.h"
#include "app/symbols/note_property_rows.h"
#include "app/wrapper/singer_utilities.h"

namespace Rows = NotePropertyRows;

namespace {

// The text every note gives, or the empty text when two differ.
template <typename Text>
juce::String Common(const std::vector<juce::ValueTree>& notes, Text text) {
  // Needs at least one note, since front() on an empty vector is undefined; the constructor
  // returns before its calls when there are none.
  const juce::String first = text(notes.front());
  for (const juce::ValueTree& note : notes)
    if (text(note) != first) return {};
  return first;
}

// The written phoneme part of a lyric: the text between its first "[" and first "]", else empty.
juce::String PhonemePart(const juce::String& lyric) {
  // For "la[l a]" open is 2 and close is 6, so the result is "l a". For "a]b[c]" the first "]" at
  // 1 lies before the first "[" at 3, and the result is empty.
  const int open = lyric.indexOfChar('[');
  const int close = lyric.indexOfChar(']');
  if (open < 0 || close <= 0 || open > close) return {};
  return lyric.substring(open + 1, close);
}

// Writes or removes `property` on every note by a toggle's state; a mixed toggle leaves them as they are.
void ApplyState(std::vector<juce::ValueTree>& notes, const juce::Identifier& property, int state) {
  if (state == 2) return;
  for (juce::ValueTree& note : notes) {
    // Off is stored as a missing property, not as false, because TriState looks only at presence;
    // a stored false would count as on.
    if (state == 1)
      note.setProperty(property, true, nullptr);
    else
      note.removeProperty(property, nullptr);
  }
}

}  // namespace

MultipleNotePropertyContent::MultipleNotePropertyContent(DWSingerWrapper& wrapper,
                                                         const std::vector<juce::ValueTree>& notes,
                                                         const std::vector<int>& indices,
                                                         const std::vector<SpecialSymbolInformation>& specialSymbols)
    : wrapper_(wrapper), indices_(indices), special_symbols_(specialSymbols) {
  for (const juce::ValueTree& note : notes) notes_.push_back(note.createCopy());
  if (notes_.empty() || indices_.empty()) return;
  // Invalid notes leave an editor that writes nothing.
  const bool all_valid =
      std::all_of(notes_.begin(), notes_.end(), [](const juce::ValueTree& n) { return n.isValid(); });

  for (const SpecialSymbolInformation::Pair& pair : SpecialSymbolInformation::GetSpecialSymbolPairList()) {
    // A symbol that is not on offer still gets a toggle when at least one note carries it, so that
    // it can be seen and taken off.
    const bool offered = Rows::IsOffered(special_symbols_, pair.second);
    const int state = TriState(notes_, pair.first);
    if (!offered && state == 0) continue;
    auto toggle = std::make_unique<TriStateToggleButton>();
    toggle->setName(juce::translate(pair.second));
    toggle->state_ = state;
    toggle->on_click_ = [this] { Change(); };
    if (!offered) Rows::MarkAsNotOffered(*toggle);
    addAndMakeVisible(*toggle);
    // The toggles and their ids are parallel vectors: a skipped pair enters neither, and the rest
    // of the class relies on index i matching in both.
    expression_toggles_.push_back(std::move(toggle));
    expression_ids_.push_back(pair.first);
  }

  Rows::FillPitchList(pitch_, Config::GetInstance().GetDisplayMiddleC());
  pitch_.onChange = [this] { Change(); };
  // Notes at 60, 60 and 62 have no common text, and the empty string reads as 0, which selects
  // nothing in the combo box and makes Change leave the pitches alone.
  const int pitch =
      all_valid
          ? Common(notes_, [](const juce::ValueTree& n) { return juce::String(Rows::NoteNumberOf(n)); }).getIntValue()
          : 0;
  // Without dontSendNotification, filling the box could run onChange and so write the notes back
  // before the editor is built.
  pitch_.setSelectedId(pitch, juce::dontSendNotification);

  Rows::StyleLyricField(lyric_);
  lyric_.onReturnKey = [this] { Change(); };
  lyric_.onFocusLost = [this] { Change(); };
  shown_lyric_ = Common(
      notes_, [](const juce::ValueTree& n) { return SingerUtilities::ExtractLyric(n[ATTRIBUTE_LYRIC].toString()); });
  lyric_.setText(shown_lyric_, false);

  Rows::StylePhonemeField(phoneme_);
  phoneme_.onReturnKey = [this] { Change(); };
  phoneme_.onFocusLost = [this] { Change(); };
  // The shown phoneme comes from its own attribute, while an entered one is written into the
  // brackets of the lyric by EnteredLyric.
  shown_phoneme_ = Common(notes_, [](const juce::ValueTree& n) { return n[ATTRIBUTE_PHONEME].toString(); });
  phoneme_.setText(shown_phoneme_, false);

  for (size_t i = 0; i < attribute_toggles_.size(); ++i) {
    attribute_toggles_[i].state_ = TriState(notes_, Rows::AttributeIds()[i]);
    attribute_toggles_[i].on_click_ = [this] { Change(); };
    addAndMakeVisible(attribute_toggles_[i]);
  }
  for (juce::Label& label : row_labels_) addAndMakeVisible(label);
  for (juce::Component* field : std::initializer_list<juce::Component*>{&pitch_, &lyric_, &phoneme_})
    addAndMakeVisible(field);
  lookAndFeelChanged();
  // Setting the size runs resized, so the rows and toggles must exist by now; the height depends
  // on how many expression toggles were made.
  setBounds(getX(), getY(), 270, Rows::Height(GetNumExpressions()));
}

MultipleNotePropertyContent::~MultipleNotePropertyContent() {
  for (juce::ValueTree& note : notes_) note = juce::ValueTree();
}

int MultipleNotePropertyContent::TriState(const std::vector<juce::ValueTree>& notes, const juce::Identifier& property) {
  if (notes.empty()) return 0;
  // Compares presence with that of the first note: present, present, absent gives 2.
  const bool first = notes.front().hasProperty(property);
  for (const juce::ValueTree& note : notes)
    if (note.hasProperty(property) != first) return 2;
  return first ? 1 : 0;
}

void MultipleNotePropertyContent::lookAndFeelChanged() {
  for (size_t i = 0; i < row_labels_.size(); ++i)
    row_labels_[i].setText(juce::translate(Rows::RowTexts()[i]), juce::dontSendNotification);
  for (size_t i = 0; i < attribute_toggles_.size(); ++i)
    attribute_toggles_[i].setName(juce::translate(Rows::AttributeTexts()[i]));
  for (size_t i = 0; i < expression_toggles_.size(); ++i) {
    const juce::String label = SpecialSymbolInformation::LabelOf(expression_ids_[i]);
    expression_toggles_[i]->setName(juce::translate(label));
    if (!Rows::IsOffered(special_symbols_, label)) Rows::MarkAsNotOffered(*expression_toggles_[i]);
  }
}

void MultipleNotePropertyContent::resized() {
  if (notes_.empty() || indices_.empty()) return;
  Rows::Rows rows{{}, &pitch_, &lyric_, &phoneme_, {}, {}};
  for (size_t i = 0; i < row_labels_.size(); ++i) rows.labels[i] = &row_labels_[i];
  for (size_t i = 0; i < attribute_toggles_.size(); ++i) rows.attributes[i] = &attribute_toggles_[i];
  for (auto& toggle : expression_toggles_) rows.expressions.push_back(toggle.get());
  Rows::LayOut(rows, getWidth(), getHeight());
}

juce::String MultipleNotePropertyContent::EnteredLyric(const juce::ValueTree& note, bool lyricChanged,
                                                       bool phonemeChanged) const {
  const juce::String lyric = note[ATTRIBUTE_LYRIC].toString();
  // If only the phoneme was entered, each note keeps its own lyric text and only the bracket part
  // is replaced.
  const juce::String part = lyricChanged ? lyric_.getText() : SingerUtilities::ExtractLyric(lyric);
  // An entry that is not valid for the voice's language is passed over, and the note's own bracket
  // part is kept. With "do" entered as lyric alone, "la[l a]" becomes "do[l a]".
  if (phonemeChanged && SingerUtilities::IsValidPhoneme(phoneme_.getText(), wrapper_.GetVoiceLanguage()))
    return part + "[" + phoneme_.getText() + "]";
  const juce::String own = PhonemePart(lyric);
  return own.isEmpty() ? part : part + "[" + own + "]";
}

void MultipleNotePropertyContent::Change() {
  if (notes_.empty() || indices_.empty()) return;
  if (std::any_of(notes_.begin(), notes_.end(), [](const juce::ValueTree& n) { return !n.isValid(); })) return;

  const int id = pitch_.getSelectedId();
  if (id != 0) {
    const bool follow_key = Config::GetInstance().GetAdjustingBackgroundAndLyrics();
    for (juce::ValueTree& note : notes_) {
      Rows::SetPitch(note, id);
      // Here the lyric follows the pitch, so it is computed anew, and the phoneme analysed for the
      // former lyric is dropped with it.
      if (!note[ATTRIBUTE_DOREMI].isBool()) continue;
      note.setProperty(ATTRIBUTE_LYRIC, Rows::DoReMiLyric(wrapper_, note[ATTRIBUTE_CLOCK], id, follow_key), nullptr);
      note.removeProperty(ATTRIBUTE_PAST_ANALYZED_PHONEME, nullptr);
    }
  }

  // An emptied field counts as no entry, so lyrics cannot be cleared this way. Where the notes
  // differed the shown text is empty, and any typed text counts as a change.
  const bool lyric_changed = lyric_.getText().isNotEmpty() && lyric_.getText() != shown_lyric_;
  const bool phoneme_changed = phoneme_.getText().isNotEmpty() && phoneme_.getText() != shown_phoneme_;
  if (lyric_changed || phoneme_changed) {
    for (juce::ValueTree& note : notes_) {
      // Runs after the pitch step so that typed text wins over a computed lyric; removing the
      // attribute keeps later pitch changes from overwriting it.
      note.removeProperty(ATTRIBUTE_DOREMI, nullptr);
      note.setProperty(ATTRIBUTE_LYRIC, EnteredLyric(note, lyric_changed, phoneme_changed), nullptr);
      if (lyric_changed) note.removeProperty(ATTRIBUTE_PAST_ANALYZED_PHONEME, nullptr);
    }
  }

  for (size_t i = 0; i < attribute_toggles_.size(); ++i)
    ApplyState(notes_, Rows::AttributeIds()[i], attribute_toggles_[i].state_);
  for (size_t i = 0; i < expression_toggles_.size(); ++i)
    ApplyState(notes_, expression_ids_[i], expression_toggles_[i]->state_);

  // The callback has to run while the song still holds the old notes, hence before the wrapper is
  // called.
  if (onBeforeChange) onBeforeChange();
  wrapper_.ChangeNotes(indices_, notes_);
}
