/*
 * Turns typed text into a list of lyrics, one for each note. Pressing the update button stores the
 * chosen split mode, GetNewText splits the text either at spaces or by the rule of the voice
 * language, and the callback receives the list, cut to the maximum number of notes. The Japanese
 * and English rules load their dictionaries from disk on each call, so a press does file work on
 * the calling thread.
 */
#include "app/editor/lyric_editor_component.h"

#include <string>
#include <vector>

#include "app/editor/lyric_text_splitter.h"
#include "app/editor/phoneme_table.h"
#include "app/services/config.h"
#include "engine/foundation/dw_string_utils.h"
#include "engine/synthesis/api/dw_syllable_separator.h"

namespace {

constexpr int kRadioGroup = 4096;
constexpr float kFontHeight = 15.0f;

int LineHeight() { return static_cast<int>(juce::Font(kFontHeight).getHeight() * 1.5f); }

}  // namespace

void LyricEditorComponent::CustomTextEditor::focusGained(FocusChangeType cause) {
  juce::TextEditor::focusGained(cause);
  // While the editor is modal, a click elsewhere in the program arrives at inputAttemptWhenModal,
  // which ends the modal state. The test prevents entering twice when focus returns during it. The
  // last false keeps JUCE from deleting the editor on dismissal, as it is a member of its parent.
  if (!isCurrentlyModal()) enterModalState(false, nullptr, false);
}

void LyricEditorComponent::CustomTextEditor::inputAttemptWhenModal() { exitModalState(0); }

void LyricEditorComponent::CustomTextEditor::lookAndFeelChanged() {
  juce::TextEditor::lookAndFeelChanged();
  const juce::Colour colour = findColour(juce::Label::textColourId, true);
  // Text already in the editor carries its own colour and must be recoloured explicitly; the
  // colour id covers what is typed next.
  applyColourToAllText(colour);
  setColour(juce::TextEditor::textColourId, colour);
}

LyricEditorComponent::LyricEditorComponent(int maximumNotes, SingerConstants::VoiceLanguageID language)
    : maximum_notes_(maximumNotes), voice_language_(language) {
  text_editor_.setMultiLine(true);
  text_editor_.setReturnKeyStartsNewLine(true);
  space_button_.setRadioGroupId(kRadioGroup);
  per_syllable_button_.setRadioGroupId(kRadioGroup);
  for (juce::Button* button : {static_cast<juce::Button*>(&space_button_),
                               static_cast<juce::Button*>(&per_syllable_button_),
                               static_cast<juce::Button*>(&update_button_)}) {
    button->addListener(this);
    addAndMakeVisible(button);
  }
  addAndMakeVisible(text_editor_);
  UpdateLookAndFeels();
}

LyricEditorComponent::~LyricEditorComponent() {
  space_button_.removeListener(this);
  per_syllable_button_.removeListener(this);
  update_button_.removeListener(this);
}

juce::String LyricEditorComponent::PerSyllableText() const {
  return voice_language_ == SingerConstants::JAPANESE ? TRANS("One note per character")
                                                      : TRANS("One note with one syllable");
}

void LyricEditorComponent::ChangeVoiceLanguage(SingerConstants::VoiceLanguageID id) {
  voice_language_ = id;
  // The true makes this the font for text typed later as well as for the text present.
  text_editor_.applyFontToAllText(juce::Font(kFontHeight), true);
  const juce::String text = PerSyllableText();
  if (per_syllable_button_.getButtonText() != text) {
    per_syllable_button_.setButtonText(text);
    per_syllable_button_.repaint();
  }
}

void LyricEditorComponent::UpdateLookAndFeels() {
  const auto setText = [](juce::Button& button, const juce::String& text) {
    if (button.getButtonText() == text) return;
    button.setButtonText(text);
    button.repaint();
  };
  setText(space_button_, TRANS("Space"));
  setText(update_button_, TRANS("Update"));
  setText(per_syllable_button_, PerSyllableText());
}

void LyricEditorComponent::lookAndFeelChanged() { UpdateLookAndFeels(); }

void LyricEditorComponent::SetMaximumNotes(int count) {
  maximum_notes_ = count;
  repaint();
}

void LyricEditorComponent::SetFromSelected(bool fromSelected) {
  from_selected_ = fromSelected;
  repaint();
}

juce::String LyricEditorComponent::GetMessage() const {
  const juce::String start = from_selected_ ? "selected" : "first";
  // The whole sentence, including "selected" or "first", is the translation key, so a translation
  // needs both forms. The count is put in after translating, so one entry serves every number.
  return TRANS("Set lyrics to start from the " + start + " note.\n(Up to XXX notes)")
      .replace("XXX", juce::String(maximum_notes_));
}

juce::StringArray LyricEditorComponent::Limited(juce::StringArray lyrics) const {
  // A negative maximum counts as 0 and empties the list. With 5 lyrics and a maximum of 3, the
  // last 2 are removed.
  const int keep = juce::jmax(maximum_notes_, 0);
  if (lyrics.size() > keep) lyrics.removeRange(keep, lyrics.size() - keep);
  return lyrics;
}

juce::StringArray LyricEditorComponent::GetNewText() const {
  const juce::String text = text_editor_.getText();
  if (space_button_.getToggleState()) return Limited(SplitLyricsAtSpaces(text));
  // Line breaks are dropped here, which joins the lines. English gets the original text instead,
  // since CutEnglish turns breaks into spaces to keep the words on either side apart.
  const std::string joined = ReplaceLineBreaks(text, {}).toStdString();
  switch (voice_language_) {
    case SingerConstants::JAPANESE: {
      PhonemeTable table;
      const std::string path =
          DEFAULT_SONG_DICT_DIR().getChildFile("japanese.utf_8.table").getFullPathName().toStdString();
      // Without its table Japanese gives an empty list, which buttonClicked still passes to the
      // callback.
      if (!table.Load(dwsinger2::PassOrConvertFromUtf8ToWide(path))) return {};
      return Limited(SplitJapaneseLyrics(joined, table));
    }
    case SingerConstants::ENGLISH: return CutEnglish(text);
    case SingerConstants::CHINESE: return Limited(SplitChineseLyrics(joined));
    case SingerConstants::KOREAN: return Limited(SplitKoreanLyrics(joined));
  }
  return {};
}

juce::StringArray LyricEditorComponent::CutEnglish(const juce::String& text) const {
  dwsinger2::DWSyllableSeparator separator;
  if (separator.Load("e", DEFAULT_SONG_DICT_DIR().getFullPathName().toStdString(), "") != 0) return {};
  juce::StringArray words;
  words.addTokens(ReplaceLineBreaks(text, " "), " ", "");
  juce::StringArray lyrics;
  for (const juce::String& word : words) {
    std::vector<std::string> syllables;
    // A word the separator cannot split is kept whole as one lyric.
    if (separator.Separate(word.toStdString(), syllables) != 0 || syllables.empty()) {
      lyrics.add(word);
      continue;
    }
    lyrics.add(juce::String::fromUTF8(syllables.front().c_str()));
    // Later syllables get a leading hyphen: "hel" and "lo" become "hel" and "-lo".
    for (size_t i = 1; i < syllables.size(); ++i) lyrics.add("-" + juce::String::fromUTF8(syllables[i].c_str()));
  }
  // Splitting English also turns this setting on, although the method is const; it is not reached
  // when the dictionary fails to load.
  Config::GetInstance().SetAutoSplitEnglishLyrics(true);
  return Limited(lyrics);
}

void LyricEditorComponent::buttonClicked(juce::Button* button) {
  if (button == &update_button_) {
    // 0 stands for splitting at spaces, 1 for the language's rule.
    Config::GetInstance().SetLyricEditSplitMode(space_button_.getToggleState() ? 0 : 1);
    if (callback_) callback_(GetNewText());
    return;
  }
  // JUCE asserts when focus is requested for a component that is not showing.
  if ((button == &space_button_ || button == &per_syllable_button_) && text_editor_.isShowing())
    text_editor_.grabKeyboardFocus();
}

void LyricEditorComponent::visibilityChanged() {
  if (isVisible() && text_editor_.isShowing()) text_editor_.grabKeyboardFocus();
}

void LyricEditorComponent::resized() {
  const int w = getWidth();
  const int h = getHeight();
  const int d = LineHeight();
  // The extra 40 pixels hold the heading, which paint draws only above a height of 180, so both
  // limits must change together. At a height of 200, with d = 22, the editor starts at 84 and is
  // 59 high, the radio buttons are at 143 and the update button at 170.
  const int y = h < 181 ? 2 * d : 2 * d + 40;
  text_editor_.setBounds(5, y, w - 10, h - y - d - 35);
  const int half = (w - 5) / 2;
  space_button_.setBounds(5, h - d - 35, half, d);
  per_syllable_button_.setBounds(5 + half, h - d - 35, half, d);
  update_button_.setBounds((w - 80) / 2, h - 30, 80, 25);
}

void LyricEditorComponent::paint(juce::Graphics& g) {
  const int w = getWidth();
  const int h = getHeight();
  // 21 is an id from LookAndFeel_DW's table, which JUCE's own look and feel does not define.
  const juce::Colour lineColour = getLookAndFeel().findColour(21);
  g.setColour(findColour(juce::Label::textColourId));
  if (h > 180) {
    g.setFont(18.0f);
    g.drawFittedText(TRANS("Batch lyric entry"), 5, 5, w - 10, 30, juce::Justification::centredLeft, 1);
  }
  const juce::Font font(kFontHeight);
  g.setFont(font);
  g.drawFittedText(GetMessage(), 5, h < 181 ? 0 : 40, w - 10, static_cast<int>(font.getHeight() * 1.5f * 2.0f),
                   juce::Justification::centredLeft, 2);
  g.setColour(lineColour);
  if (h > 180) g.fillRect(5, 39, w - 10, 1);
  g.drawRect(0, 0, w, h, 1);
}
