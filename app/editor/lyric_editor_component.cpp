#include "app/editor/lyric_editor_component.h"

#include <string>
#include <vector>

#include "app/editor/phoneme_table.h"
#include "app/services/config.h"
#include "engine/synthesis/api/dw_syllable_separator.h"

namespace {

constexpr int kRadioGroup = 4096;
constexpr float kFontHeight = 15.0f;
// Longest grapheme-table key tried, in bytes.
constexpr size_t kLongestKeyBytes = 10;
const juce::String kIdeographicSpace = juce::String::charToString(0x3000);
const std::string kLongVowelMark = "\xE3\x83\xBC";  // ー
const std::string kIdeographicSpaceBytes = "\xE3\x80\x80";

juce::String WithoutLineBreaks(const juce::String& text, const juce::String& replacement) {
  return text.replace("\r\n", replacement).replace("\n", replacement);
}

// Bytes of the UTF-8 character that starts with `lead`; 1 for a byte that starts none.
size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

bool IsAsciiLetterOrDigit(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

juce::String FromUtf8(const std::string& bytes) {
  return juce::String::fromUTF8(bytes.data(), static_cast<int>(bytes.size()));
}

int LineHeight() { return static_cast<int>(juce::Font(kFontHeight).getHeight() * 1.5f); }

}  // namespace

void LyricEditorComponent::CustomTextEditor::focusGained(FocusChangeType cause) {
  juce::TextEditor::focusGained(cause);
  if (!isCurrentlyModal()) enterModalState(false, nullptr, false);
}

void LyricEditorComponent::CustomTextEditor::inputAttemptWhenModal() { exitModalState(0); }

void LyricEditorComponent::CustomTextEditor::lookAndFeelChanged() {
  juce::TextEditor::lookAndFeelChanged();
  const juce::Colour colour = findColour(juce::Label::textColourId, true);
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
  return TRANS("Set lyrics to start from the " + start + " note.\n(Up to XXX notes)")
      .replace("XXX", juce::String(maximum_notes_));
}

juce::StringArray LyricEditorComponent::Limited(juce::StringArray lyrics) const {
  const int keep = juce::jmax(maximum_notes_, 0);
  if (lyrics.size() > keep) lyrics.removeRange(keep, lyrics.size() - keep);
  return lyrics;
}

juce::StringArray LyricEditorComponent::GetNewText() const {
  const juce::String text = text_editor_.getText();
  if (space_button_.getToggleState()) return Limited(CutAtSpaces(text));
  switch (voice_language_) {
    case SingerConstants::JAPANESE: return Limited(CutJapanese(WithoutLineBreaks(text, {})));
    case SingerConstants::ENGLISH: return Limited(CutEnglish(text));
    case SingerConstants::CHINESE: return Limited(CutChinese(WithoutLineBreaks(text, {})));
    case SingerConstants::KOREAN: return Limited(CutKorean(WithoutLineBreaks(text, {})));
  }
  return {};
}

juce::StringArray LyricEditorComponent::CutAtSpaces(const juce::String& text) const {
  // Every separator cuts, so two in a row or one at either end give an empty lyric.
  juce::StringArray pieces;
  pieces.addTokens(WithoutLineBreaks(text, " ").replace(kIdeographicSpace, " "), " ", "");
  return pieces;
}

juce::StringArray LyricEditorComponent::CutJapanese(const juce::String& text) const {
  PhonemeTable table;
  if (!table.Load(DEFAULT_SONG_DICT_DIR().getChildFile("japanese.utf_8.table").getFullPathName().toStdString()))
    return {};
  juce::StringArray lyrics;
  const std::string bytes = text.toStdString();
  size_t at = 0;
  while (at < bytes.size()) {
    const unsigned char first = static_cast<unsigned char>(bytes[at]);
    if (bytes.compare(at, kLongVowelMark.size(), kLongVowelMark) == 0) {
      lyrics.add(FromUtf8(kLongVowelMark));
      at += kLongVowelMark.size();
      continue;
    }
    if (IsAsciiLetterOrDigit(first)) {
      lyrics.add(FromUtf8(bytes.substr(at, 1)));
      ++at;
      continue;
    }
    if (first == ' ') {
      ++at;
      continue;
    }
    bool matched = false;
    for (size_t n = std::min(bytes.size() - at, kLongestKeyBytes); n >= 1 && !matched; --n) {
      if (table.Find(bytes.substr(at, n)) == nullptr) continue;
      lyrics.add(FromUtf8(bytes.substr(at, n)));
      at += n;
      matched = true;
    }
    if (matched) continue;
    const std::string character = bytes.substr(at, std::min(Utf8Length(first), bytes.size() - at));
    if (character != kIdeographicSpaceBytes) lyrics.add(FromUtf8(character));
    at += character.size();
  }
  return lyrics;
}

juce::StringArray LyricEditorComponent::CutEnglish(const juce::String& text) const {
  dwsinger2::DWSyllableSeparator separator;
  if (separator.Load("e", DEFAULT_SONG_DICT_DIR().getFullPathName().toStdString(), "") != 0) return {};
  juce::StringArray words;
  words.addTokens(WithoutLineBreaks(text, " "), " ", "");
  juce::StringArray lyrics;
  for (const juce::String& word : words) {
    std::vector<std::string> syllables;
    if (separator.Separate(word.toStdString(), syllables) != 0 || syllables.empty()) {
      lyrics.add(word);
      continue;
    }
    lyrics.add(FromUtf8(syllables.front()));
    for (size_t i = 1; i < syllables.size(); ++i) lyrics.add("-" + FromUtf8(syllables[i]));
  }
  Config::GetInstance().SetAutoSplitEnglishLyrics(true);
  return lyrics;
}

juce::StringArray LyricEditorComponent::CutChinese(const juce::String& text) const {
  juce::StringArray lyrics;
  juce::String rest = text;
  while (rest.isNotEmpty()) {
    const juce::juce_wchar first = rest[0];
    if (first > 0x7F) {
      lyrics.add(juce::String::charToString(first));
      rest = rest.substring(1);
      continue;
    }
    // A pinyin syllable runs up to its tone digit; without one the rest is dropped.
    const int tone = rest.indexOfAnyOf("01234");
    if (tone <= 0) break;
    lyrics.add(rest.substring(0, tone + 1));
    rest = rest.substring(tone + 1);
  }
  return lyrics;
}

juce::StringArray LyricEditorComponent::CutKorean(const juce::String& text) const {
  juce::StringArray lyrics;
  for (const juce::juce_wchar c : text) lyrics.add(juce::String::charToString(c));
  return lyrics;
}

void LyricEditorComponent::buttonClicked(juce::Button* button) {
  if (button == &update_button_) {
    Config::GetInstance().SetLyricEditSplitMode(space_button_.getToggleState() ? 0 : 1);
    if (callback_) callback_(GetNewText());
    return;
  }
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
