/*
 * Shows and checks the phonemes of a note, and offers a palette of buttons for entering them.
 * PhonemeLabel::Initialize picks the text from the note and sets explicit_ and valid_, which paint
 * later turns into a colour; it has to run again after the note or the voice language changes.
 * PhonemePanel rebuilds its buttons for a language and broadcasts the text of a clicked one,
 * without knowing the label.
 */
#include "app/editor/phoneme_label.h"

#include "app/document/singer_tags.h"
#include "app/wrapper/singer_utilities.h"

namespace {

// Every piece between "," and "|" is a palette phoneme; empty text is valid, an empty piece is not.
bool IsValidJapaneseLabelText(const juce::String& text) {
  // Splits at both separators, so "k,a|i" is checked as the three pieces k, a and i.
  for (const juce::String& piece : juce::StringArray::fromTokens(text, ",|", ""))
    if (!SingerUtilities::IsPreferredJapanesePhoneme(piece)) return false;
  return true;
}

bool IsValidLabelText(const juce::String& text, SingerConstants::VoiceLanguageID language) {
  switch (language) {
    case SingerConstants::JAPANESE: return IsValidJapaneseLabelText(text);
    case SingerConstants::ENGLISH: return SingerUtilities::IsValidEnglishPhoneme(text);
    case SingerConstants::CHINESE: return SingerUtilities::IsValidChinesePhoneme(text);
    case SingerConstants::KOREAN: return SingerUtilities::IsValidkoreanPhoneme(text);
    // With a language not listed here, whatever text the label holds counts as invalid.
    default: return false;
  }
}

}  // namespace

PhonemeLabel::PhonemeLabel(const juce::ValueTree& note) { SetNote(note); }

void PhonemeLabel::SetNote(const juce::ValueTree& note) {
  // Properties of an invalid tree read as empty, so the label then shows no text instead of
  // failing.
  note_ = note.hasType(TAG_NOTE) ? note : juce::ValueTree();
}

void PhonemeLabel::Initialize(SingerConstants::VoiceLanguageID language) {
  // The label can be initialized repeatedly, so the flag and tooltip of the previous run are
  // cleared first.
  explicit_ = false;
  setTooltip({});
  SetNote(note_);
  const juce::String lyric = note_[ATTRIBUTE_LYRIC].toString();
  const int open = lyric.indexOfChar('[');
  const int close = lyric.indexOfChar(']');
  // Takes the text between the first "[" and the first "]": in "la[l,a]" they are at 2 and 6,
  // which gives "l,a". With "[]", a missing bracket or a "]" that comes first, the result is empty
  // and the next source is tried.
  const juce::String bracket = open >= 0 && close >= 1 && open < close ? lyric.substring(open + 1, close) : "";
  const juce::String past = note_[ATTRIBUTE_PAST_ANALYZED_PHONEME].toString();
  juce::String text;
  if (bracket.isNotEmpty()) {
    text = bracket;
    explicit_ = true;
  } else if (past.isNotEmpty()) {
    text = past;
    explicit_ = true;
  } else {
    text = note_[ATTRIBUTE_PHONEME].toString();
  }
  // Sent without notification so that listeners do not take it for an edit by the user.
  setText(text, juce::dontSendNotification);
  valid_ = IsValidLabelText(text, language);
  // A lyric in a script the voice cannot sing says so, whatever phonemes the analysis made of it.
  const juce::String unsingable =
      explicit_ ? juce::String() : SingerUtilities::GetUnsingableLyricMessage(lyric, language);
  // This message takes precedence over the general one below and marks the label invalid even if
  // its phonemes passed the check. For explicit phonemes it is always empty, so they are judged by
  // their own text.
  if (unsingable.isNotEmpty()) {
    valid_ = false;
    setTooltip(unsingable);
  } else if (!valid_) {
    setTooltip(TRANS("Phoneme invalid."));
  }
}

void PhonemeLabel::enablementChanged() { repaint(); }

void PhonemeLabel::paint(juce::Graphics& g) {
  // The text editor lies over the label while editing, so drawing the text as well would show it
  // twice.
  if (isBeingEdited()) return;
  const bool enabled = isEnabled();
  juce::Colour colour = findColour(juce::Label::textColourId);
  // Red is tested first, so written phonemes that are invalid appear red and not green. A disabled
  // label keeps its normal colour at half opacity.
  if (!valid_ && enabled)
    colour = juce::Colours::red;
  else if (explicit_ && enabled)
    colour = juce::Colours::limegreen;
  g.setColour(colour.withMultipliedAlpha(enabled ? 1.0f : 0.5f));
  const juce::Font font = getFont();
  g.setFont(font);
  const juce::Rectangle<int> area = getBorderSize().subtractedFrom(getLocalBounds());
  // As many lines as fit, but at least one: a height of 30 with a font height of 14 gives 2, and a
  // height of 10 still gives 1.
  const int lines = std::max(1, static_cast<int>(static_cast<float>(area.getHeight()) / font.getHeight()));
  g.drawFittedText(getText(), area, getJustificationType(), lines, getMinimumHorizontalScale());
}

void PhonemeLabel::editorShown(juce::TextEditor* editor) {
  if (editor == nullptr) return;
  editor->setBounds(0, 0, getWidth(), getHeight());
  // A maximum length of 0 means no limit in JUCE; just the set of characters is restricted.
  editor->setInputRestrictions(0, PHONEME_ALLOWED_CHARACTORS);
}

PhonemePanel::PhonemePanel() { setName("PhonemePanel"); }

juce::StringArray PhonemePanel::ModifierSymbols(SingerConstants::VoiceLanguageID language) {
  switch (language) {
    case SingerConstants::ENGLISH: return {"*", "~"};
    case SingerConstants::CHINESE: return {"0", "1", "2", "3", "4"};
    default: return {};
  }
}

void PhonemePanel::SetVoiceLanguageID(SingerConstants::VoiceLanguageID language) {
  // The buttons are taken out of the panel before clearing the vector destroys them.
  for (const auto& button : buttons_) removeChildComponent(button.get());
  buttons_.clear();
  juce::StringArray phonemes = SingerUtilities::GetPhonemeListForPallet(language);
  phonemes.addArray(ModifierSymbols(language));
  for (const juce::String& phoneme : phonemes) {
    auto button = std::make_unique<juce::TextButton>(phoneme);
    button->setButtonText(phoneme);
    button->setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight |
                              juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
    // A weak pointer, so the handler does not depend on the button still existing. The panel
    // itself owns the buttons and may be captured directly.
    juce::Component::SafePointer<juce::TextButton> safe(button.get());
    button->onClick = [this, safe] {
      if (safe != nullptr) sendActionMessage(safe->getButtonText());
    };
    addAndMakeVisible(button.get());
    buttons_.push_back(std::move(button));
  }
  // Called by hand because the panel's size has not changed, and the new buttons would otherwise
  // have no bounds.
  resized();
}

void PhonemePanel::paint(juce::Graphics& g) { g.fillAll(findColour(19)); }

void PhonemePanel::resized() {
  // A panel 600 wide starts the block at x = 60. Below 480 the value turns negative and the block
  // is cut off equally on both sides.
  const int left = (getWidth() - 480) / 2;
  for (size_t i = 0; i < buttons_.size(); ++i) {
    const int index = static_cast<int>(i);
    // Button 13 goes to column 1 of row 1, which in a panel 600 wide is x = 100, y = 40.
    buttons_[i]->setBounds(left + 40 * (index % 12), 40 * (index / 12), 40, 40);
  }
}
