#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/services/voice_catalogue.h"

// One speaker's row in the voice picker's menu: the speaker's picture, name, localised name and language.
class SpeakerItemComponent : public juce::PopupMenu::CustomComponent {
 public:
  SpeakerItemComponent(const juce::String& displayLanguage, const juce::String& languageName,
                       std::vector<SpeakerInformation_V2::LocaleInfo> localeInfos, int pictureWidth,
                       int rowHeight);

  // The entry shown beside the name: the first whose language begins with the display language's two letters,
  // ignoring case, else the first; none without entries.
  const SpeakerInformation_V2::LocaleInfo* GetChosenLocale() const;

  void getIdealSize(int& idealWidth, int& idealHeight) override;
  void paint(juce::Graphics& g) override;
  void lookAndFeelChanged() override;

  // Paints the row for `item`, the mouse over it or not; paint() does so for the item that holds the row.
  void PaintRow(juce::Graphics& g, const juce::PopupMenu::Item& item, bool isMouseOver);

 private:
  juce::Font NameFont() const;
  juce::Font DetailFont() const;

  juce::String display_language_;
  juce::String language_name_;
  std::vector<SpeakerInformation_V2::LocaleInfo> locale_infos_;
  int picture_width_;
  int row_height_;
};
