/*
 * Draws one menu row: a picture on the left, up to three lines of text beside it and an arrow at
 * the right end. The menu asks getIdealSize() for the room the texts need, and paint() later hands
 * the menu's item to PaintRow(), which lays out the width the row really got. Both use the same
 * fonts and the same chosen locale, so a margin changed in one has to be matched in the other.
 */
#include "app/services/speaker_item_component.h"

#include <algorithm>
#include <cmath>

#include "app/services/config.h"
#include "app/services/speaker_picture.h"

namespace {

// Background of rows that are not highlighted.
constexpr int kRowBackgroundColourId = 16;

// Rounds up, as a text 41.2 pixels wide given only 41 could be cut short with an ellipsis.
int CeilWidth(const juce::Font& font, const juce::String& text) {
  return static_cast<int>(std::ceil(font.getStringWidthFloat(text)));
}

}  // namespace

SpeakerItemComponent::SpeakerItemComponent(const juce::String& displayLanguage, const juce::String& languageName,
                                           std::vector<SpeakerInformation_V2::LocaleInfo> localeInfos,
                                           int pictureWidth, int rowHeight)
    : display_language_(displayLanguage),
      language_name_(languageName),
      locale_infos_(std::move(localeInfos)),
      picture_width_(pictureWidth),
      row_height_(rowHeight) {}

// The pointer leads into locale_infos_, so it must not outlive the row. Display language "ja"
// picks an entry for "ja-JP"; one longer than two letters matches none and gives the first entry.
const SpeakerInformation_V2::LocaleInfo* SpeakerItemComponent::GetChosenLocale() const {
  if (locale_infos_.empty()) return nullptr;
  for (const SpeakerInformation_V2::LocaleInfo& locale : locale_infos_) {
    if (locale.language.substring(0, 2).equalsIgnoreCase(display_language_)) return &locale;
  }
  return &locale_infos_.front();
}

juce::Font SpeakerItemComponent::NameFont() const {
  const juce::Font font = getLookAndFeel().getPopupMenuFont();
  return font.withHeight(font.getHeight() - 1.5f);
}

juce::Font SpeakerItemComponent::DetailFont() const {
  const juce::Font font = getLookAndFeel().getPopupMenuFont();
  return font.withHeight(font.getHeight() - 5.0f);
}

void SpeakerItemComponent::getIdealSize(int& idealWidth, int& idealHeight) {
  const juce::Font font = getLookAndFeel().getPopupMenuFont();
  // Covers what PaintRow() takes from the text's side: the arrow, 4 pixels of border and 3 of
  // inset, with 3 to spare. With an ascent of 15 it is 19, so a name 80 wide needs 99; with
  // picture_width_ 100 the row asks for 195 and PaintRow() leaves 83 for the text.
  const int lead = static_cast<int>(font.getAscent() * 0.6f + 10.0f);
  const juce::String name = getItem() != nullptr ? getItem()->text : juce::String();
  int textWidth = std::max(picture_width_ - 4, lead + CeilWidth(NameFont(), name));
  textWidth = std::max(textWidth, lead + CeilWidth(DetailFont(), language_name_));
  if (const SpeakerInformation_V2::LocaleInfo* locale = GetChosenLocale()) {
    textWidth = std::max(textWidth, lead + CeilWidth(DetailFont(), locale->name));
  }
  idealWidth = textWidth + picture_width_ - 4;
  idealHeight = row_height_;
}

void SpeakerItemComponent::paint(juce::Graphics& g) {
  if (const juce::PopupMenu::Item* item = getItem()) PaintRow(g, *item, isItemHighlighted());
}

// Only the choice of locale follows a changed display language; language_name_ keeps the text
// given at construction.
void SpeakerItemComponent::lookAndFeelChanged() { display_language_ = Config::GetInstance().GetDisplayLanguage(); }

void SpeakerItemComponent::PaintRow(juce::Graphics& g, const juce::PopupMenu::Item& item, bool isMouseOver) {
  juce::LookAndFeel& lf = getLookAndFeel();
  const int w = getWidth();
  const int h = getHeight();
  // The inner max keeps w2 and h2 from going negative in a tiny row: a width of 200 gives 196, a
  // width of 3 gives 0.
  const int w2 = std::max(w - 2, 2) - 2;
  const int h2 = std::max(h - 2, 2) - 2;
  // A disabled row stays plain even when it is ticked or under the mouse.
  const bool highlighted = item.isEnabled && (item.isTicked || isMouseOver);

  g.setColour(highlighted ? lf.findColour(juce::PopupMenu::highlightedBackgroundColourId)
                          : lf.findColour(kRowBackgroundColourId));
  g.fillRect(1, 1, std::max(w - 2, 0), std::max(h - 2, 0));

  const int iw = std::min(w2, picture_width_ - 4);
  const juce::Rectangle<int> pictureArea(2, 2, iw, h2);
  g.setColour(juce::Colours::white);
  g.fillRect(pictureArea);
  const juce::RectanglePlacement placement(juce::RectanglePlacement::centred |
                                           juce::RectanglePlacement::onlyReduceInSize);
  if (item.image != nullptr) {
    item.image->drawWithin(g, pictureArea.toFloat(), placement, 1.0f);
  } else {
    g.drawImage(MakeSpeakerPlaceholderImage(), pictureArea.toFloat(), placement);
  }

  const juce::Colour ink = highlighted ? lf.findColour(juce::PopupMenu::highlightedTextColourId)
                                       : lf.findColour(juce::PopupMenu::textColourId)
                                             .withMultipliedAlpha(item.isEnabled ? 1.0f : 0.5f);
  g.setColour(ink);

  // The sub-menu arrow at the right end.
  const float a = lf.getPopupMenuFont().getAscent() * 0.6f;
  // As iw is at most w2, neither ai nor the r below can be negative.
  const int ai = std::min(w2 - iw, static_cast<int>(a));
  const float x = static_cast<float>(w2 + 2 - ai);
  const float cy = static_cast<float>(h2 / 2 + 2);
  juce::Path arrow;
  arrow.startNewSubPath(x, cy - a / 2.0f);
  arrow.lineTo(x + 0.6f * a, cy);
  arrow.lineTo(x, cy + a / 2.0f);
  g.strokePath(arrow, juce::PathStrokeType(2.0f));

  const int r = w2 - iw - ai;
  const int inset = std::min(3, r);
  const juce::Rectangle<int> textArea(iw + 2 + inset, 2, r - inset, h2);
  g.setFont(NameFont());
  g.drawText(item.text, textArea, juce::Justification::topLeft, true);
  g.setFont(DetailFont());
  if (const SpeakerInformation_V2::LocaleInfo* locale = GetChosenLocale()) {
    g.drawText(locale->name, textArea, juce::Justification::centredLeft, true);
    g.drawText(language_name_, textArea, juce::Justification::bottomLeft, true);
  } else {
    g.drawText(language_name_, textArea, juce::Justification::centredLeft, true);
  }
}
