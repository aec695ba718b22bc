#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/wrapper/singer_constants.h"

// The characters a phoneme text may hold.
inline const juce::String PHONEME_ALLOWED_CHARACTORS{
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890|,*"};

// The phonemes of one note, shown one row above it: lime green when the user wrote them, red when the voice's
// language does not know them. Message thread only.
class PhonemeLabel : public juce::Label {
 public:
  // `note` is shared with the note's label; a tree that is not a "Note" is kept as an invalid tree.
  explicit PhonemeLabel(const juce::ValueTree& note);

  void SetNote(const juce::ValueTree& note);
  // Shows the written phonemes (the lyric's bracket part, else those of an earlier analysis), or else those the
  // analysis gave, and checks them against the language.
  void Initialize(SingerConstants::VoiceLanguageID language);

  void enablementChanged() override;
  void paint(juce::Graphics& g) override;
  void editorShown(juce::TextEditor* editor) override;

  juce::ValueTree note_;
  bool explicit_ = false;
  bool valid_ = true;
};

// The palette of the phonemes of a voice language, shown while a note's phonemes are edited: a click sends the
// button's text as an action message. Message thread only.
class PhonemePanel : public juce::Component, public juce::ActionBroadcaster {
 public:
  PhonemePanel();

  // One button per phoneme of the language, then its modifier symbols.
  void SetVoiceLanguageID(SingerConstants::VoiceLanguageID language);
  // The marks a language puts after a phoneme: "*" and "~" in English, the tone digits in Mandarin.
  static juce::StringArray ModifierSymbols(SingerConstants::VoiceLanguageID language);

  void paint(juce::Graphics& g) override;
  // 40 x 40 buttons, 12 a row, the rows centred as one 480-pixel block.
  void resized() override;

  std::vector<std::unique_ptr<juce::TextButton>> buttons_;
};
