/*
 * A table holding a dark and a light value for each colour id is copied into the look and feel at
 * construction and at each real change of theme, and drawing code then finds its colours by id. A
 * typeface from a font file is tried in FreeType before JUCE gets it, then kept and served for the
 * default sans-serif name. The drawing overrides replace some of JUCE's shapes and hand the
 * remaining cases to the base class. Changing the theme or typeface only updates the state kept
 * here; repainting components is left to the caller.
 */
#include "app/editor/look_and_feel_dw.h"

#include <algorithm>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "app/services/config.h"
#include "app/services/interface_font.h"

namespace {

// The digits are alpha, red, green and blue. These constants must stay above colour_table, which
// copies them during static initialisation, and that runs in order of definition within a file.
const juce::Colour accent_colour{0xFFEB7F00};
const juce::Colour button_gray_colour{0xFF505050};
const juce::Colour base_background_colour{0xFF282830};
const juce::Colour light_accent_colour{0xFFF8960A};
const juce::Colour light_button_gray_colour{0xFFA6A3A6};
const juce::Colour light_base_background_colour{0xFFFAFAFA};

const juce::Colour white{0xFFFFFFFF};
const juce::Colour black{0xFF000000};
const juce::Colour blue{0xFF0000FF};

const juce::Colour dark_widget_background{0xFF02020A};
const juce::Colour light_widget_background{0xFFC7CDDE};

// One row of the theme: ApplyTheme stores either `dark` or `light` under `id`.
struct ColourItem {
  int id;
  juce::Colour dark;
  juce::Colour light;
};

// Ids below 0x1000000 are the application's own colours; the others are JUCE's.
// Whether FreeType makes a face of `bytes`. JUCE dereferences a face it could not make, so bytes that hold no
// font must never reach it.
bool HoldsFont(const juce::MemoryBlock& bytes) {
  // Each check has a FreeType instance of its own, so it shares no state with the one JUCE uses.
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return false;
  FT_Face face = nullptr;
  // Index 0 asks for the first face in the data. FreeType reads the caller's memory without
  // copying it, so `bytes` must outlive the face, which is released before the return.
  const bool ok = FT_New_Memory_Face(library, static_cast<const FT_Byte*>(bytes.getData()),
                                     static_cast<FT_Long>(bytes.getSize()), 0, &face) == 0;
  // The face goes before its library: FT_Done_FreeType frees the faces still open, and releasing
  // one after that would touch freed memory.
  if (face != nullptr) FT_Done_Face(face);
  FT_Done_FreeType(library);
  return ok;
}

// Rows are applied from top to bottom, so a repeated id would take its last row. A JUCE id without
// a row keeps the V4 default. The small ids are used as plain numbers in drawing code, such as 16
// for the menu bar, 0 for the resizer bar and 21 for the lyric editor's lines, so renumbering a
// row means changing those places too.
const ColourItem colour_table[] = {
    {0, accent_colour, light_accent_colour},
    {1, accent_colour, light_accent_colour},
    {2, juce::Colour(0xFFDA2A2A), juce::Colour(0xFFDA2A2A)},
    {3, juce::Colour(0xFFC048C0), juce::Colour(0xFFC048C0)},
    {4, juce::Colour(0xFF7A40FF), juce::Colour(0xFF7A40FF)},
    {5, juce::Colour(0xFF3A56FF), juce::Colour(0xFF3A56FF)},
    {6, juce::Colour(0xFF1DC0C0), juce::Colour(0xFF1DC0C0)},
    {7, juce::Colour(0xFF2C8BE0), juce::Colour(0xFF2C8BE0)},
    {8, juce::Colour(0xFF21D57D), juce::Colour(0xFF21D57D)},
    {9, juce::Colour(0xFF9EE228), juce::Colour(0xFF9EE228)},
    {10, juce::Colour(0xFF5B4C7C), juce::Colour(0xFF947BCA)},
    {11, juce::Colour(0xFF4A527C), juce::Colour(0xFF7B84CA)},
    {12, juce::Colour(0xFF436C6C), juce::Colour(0xFF6FAFB0)},
    {13, juce::Colour(0xFF44715B), juce::Colour(0xFF71B796)},
    {14, juce::Colour(0xFF647546), juce::Colour(0xFFA3BC74)},
    {15, base_background_colour, light_base_background_colour},
    {16, dark_widget_background, light_widget_background},
    {17, juce::Colour(0xFF6B6B70), juce::Colour(0xFF9EA2AA)},
    {18, button_gray_colour, light_button_gray_colour},
    {19, juce::Colour(0xFF303038), juce::Colour(0xFFDEE3EF)},
    {20, juce::Colour(0xFF606060), juce::Colour(0xFF5E6A8C)},
    {21, juce::Colour(0xFF505050), juce::Colour(0xFF818DAF)},
    {22, juce::Colour(0xFF393939), juce::Colour(0xFFABB3C9)},
    {23, juce::Colour(0xFFF17100), juce::Colour(0xFFF8960A)},
    {24, juce::Colour(0xFFFFA61B), juce::Colour(0xFFFFBD20)},
    {25, juce::Colour(0xFFFFD400), juce::Colour(0xFFFFD400)},
    {26, juce::Colour(0xFFFFFF00), juce::Colour(0xFFFFFF00)},
    {27, white.darker(0.4f), light_base_background_colour},
    {28, juce::Colour(0xFFA81417), juce::Colour(0xFFFD0B0B)},
    {29, juce::Colour(0xFF663D7F), juce::Colour(0xFFEFA2C2)},
    {30, juce::Colour(0xFFBFB511), juce::Colour(0xFFEB6202)},
    {31, juce::Colour(0xFFB8540F), juce::Colour(0xFFF19D11)},
    {32, white.withAlpha(static_cast<juce::uint8>(0xF2)), black.withAlpha(static_cast<juce::uint8>(0xCC))},
    {33, white, button_gray_colour},
    {juce::TextButton::buttonColourId, button_gray_colour, light_button_gray_colour},
    {juce::TextButton::buttonOnColourId, accent_colour, light_accent_colour},
    {juce::TextButton::textColourOffId, white, black},
    {juce::TextButton::textColourOnId, white, black},
    {juce::TextEditor::backgroundColourId, juce::Colour(0xFF303038), juce::Colour(0xFFDEE3EF)},
    {juce::TextEditor::textColourId, white, black},
    {juce::TextEditor::highlightColourId, accent_colour, light_accent_colour},
    {juce::TextEditor::highlightedTextColourId, black, white},
    {juce::Label::textColourId, white, black},
    {juce::Label::textWhenEditingColourId, white, black},
    {juce::ScrollBar::thumbColourId, accent_colour, light_accent_colour},
    {juce::TreeView::selectedItemBackgroundColourId, accent_colour.withAlpha(static_cast<juce::uint8>(0x80)),
     light_accent_colour.withAlpha(static_cast<juce::uint8>(0x80))},
    {juce::TreeView::evenItemsColourId, white.withAlpha(static_cast<juce::uint8>(0x0D)),
     black.withAlpha(static_cast<juce::uint8>(0x0D))},
    {juce::PopupMenu::textColourId, white, black},
    {juce::PopupMenu::headerTextColourId, white, black},
    {juce::PopupMenu::backgroundColourId, base_background_colour, light_base_background_colour},
    {juce::PopupMenu::highlightedTextColourId, white, black},
    {juce::PopupMenu::highlightedBackgroundColourId, accent_colour, light_accent_colour},
    {juce::ComboBox::textColourId, white, black},
    {juce::BubbleComponent::backgroundColourId, base_background_colour, light_base_background_colour},
    {juce::ComboBox::backgroundColourId, button_gray_colour, light_button_gray_colour.brighter(0.4f)},
    {juce::ComboBox::outlineColourId, juce::Colour(0x00000000), juce::Colour(0x00000000)},
    {juce::ComboBox::arrowColourId, white, black},
    {juce::Slider::backgroundColourId, button_gray_colour, light_button_gray_colour},
    {juce::Slider::thumbColourId, accent_colour, light_accent_colour},
    {juce::Slider::trackColourId, accent_colour.withAlpha(static_cast<juce::uint8>(0x80)),
     light_accent_colour.withAlpha(static_cast<juce::uint8>(0x80))},
    {juce::Slider::textBoxTextColourId, white, black},
    {juce::Slider::textBoxBackgroundColourId, base_background_colour, light_base_background_colour},
    {juce::Slider::textBoxHighlightColourId, accent_colour, light_accent_colour},
    {juce::AlertWindow::backgroundColourId, base_background_colour, light_base_background_colour},
    {juce::AlertWindow::textColourId, white, black},
    {juce::AlertWindow::outlineColourId, juce::Colour(0xFF606060), juce::Colour(0xFF5E6A8C)},
    {juce::ProgressBar::backgroundColourId, base_background_colour, light_base_background_colour},
    {juce::ProgressBar::foregroundColourId, accent_colour.withAlpha(static_cast<juce::uint8>(0x80)),
     light_accent_colour.withAlpha(static_cast<juce::uint8>(0x80))},
    {juce::TooltipWindow::backgroundColourId, base_background_colour, light_base_background_colour},
    {juce::TooltipWindow::textColourId, white, black},
    {juce::TooltipWindow::outlineColourId, juce::Colour(0x00FFFFFF), juce::Colour(0x00000000)},
    {juce::HyperlinkButton::textColourId, white.interpolatedWith(blue, 0.4f), black.interpolatedWith(blue, 0.4f)},
    {juce::ListBox::backgroundColourId, button_gray_colour, light_button_gray_colour.brighter(0.4f)},
    {juce::ListBox::outlineColourId, juce::Colour(0xFF606060), juce::Colour(0xFF5E6A8C)},
    {juce::ListBox::textColourId, white, black},
    {juce::ResizableWindow::backgroundColourId, base_background_colour, light_base_background_colour},
    {juce::DocumentWindow::textColourId, white, black},
    {juce::TabbedComponent::backgroundColourId, base_background_colour, light_base_background_colour},
    {juce::ToggleButton::textColourId, white, black},
    {juce::ToggleButton::tickColourId, white, black},
    {juce::ToggleButton::tickDisabledColourId, white.withAlpha(static_cast<juce::uint8>(0x80)),
     black.withAlpha(static_cast<juce::uint8>(0x80))},
};

// An own colour of `lookAndFeel`, or `fallback` when it was never set.
juce::Colour ColourOr(const juce::LookAndFeel& lookAndFeel, int id, juce::Colour fallback) {
  // The test comes first because findColour on an id that was never set asserts in a debug build
  // and returns black.
  return lookAndFeel.isColourSpecified(id) ? lookAndFeel.findColour(id) : fallback;
}

}  // namespace

// ApplyTheme is called directly because `dark_` already holds the wanted theme, and
// ChangeColourTheme would return early and leave the table unapplied. Any mode other than 0 gives
// the light theme.
LookAndFeel_DW::LookAndFeel_DW() : dark_(Config::GetInstance().GetColorMode() == 0) { ApplyTheme(); }

void LookAndFeel_DW::ChangeColourTheme(bool dark) {
  if (dark == dark_) return;
  // Must be set before ApplyTheme, which reads it to choose the column.
  dark_ = dark;
  ApplyTheme();
}

void LookAndFeel_DW::ApplyTheme() {
  for (const ColourItem& item : colour_table) setColour(item.id, dark_ ? item.dark : item.light);
  // The scheme's widget background is not a colour id, so the table cannot carry it. It is changed
  // in place because setColourScheme would set up JUCE's own colours again, over the ones just
  // applied.
  getCurrentColourScheme().setUIColour(juce::LookAndFeel_V4::ColourScheme::widgetBackground,
                                       dark_ ? dark_widget_background : light_widget_background);
}

bool LookAndFeel_DW::LoadTypeface(const juce::File& fontFile) {
  juce::MemoryBlock bytes;
  // The checks run in this order and stop at the first failure, so `typeface_` and the typeface
  // cache are untouched by a file that is unreadable, empty or not a font.
  if (!fontFile.loadFileAsData(bytes) || bytes.isEmpty() || !HoldsFont(bytes)) return false;
  juce::Typeface::Ptr typeface = juce::Typeface::createSystemTypefaceFor(bytes.getData(), bytes.getSize());
  if (typeface == nullptr) return false;
  // Stored before the cache is cleared, so that a font looking up its typeface afterwards finds
  // the new one.
  typeface_ = typeface;
  // Fonts already made keep the typeface they were given until the cache forgets it.
  juce::Typeface::clearTypefaceCache();
  return true;
}

bool LookAndFeel_DW::LoadInterfaceTypeface() {
  // A file that fails leaves `typeface_` as it was, so going on to the next one is harmless. An
  // empty list gives false.
  for (const juce::File& file : InterfaceFontFiles())
    if (LoadTypeface(file)) return true;
  return false;
}

bool LookAndFeel_DW::areScrollbarButtonsVisible() { return true; }

juce::Typeface::Ptr LookAndFeel_DW::getTypefaceForFont(const juce::Font& font) {
  // Only the default sans-serif name is redirected; a font naming another family goes to JUCE, as
  // does every font until a file has been loaded. The style is not looked at, so a bold request
  // gets this same typeface.
  if (typeface_ != nullptr && font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName()) return typeface_;
  return juce::LookAndFeel_V4::getTypefaceForFont(font);
}

void LookAndFeel_DW::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool isHighlighted,
                                      bool isDown) {
  // Group 0 means the button is in no radio group, and JUCE draws its usual tick box. Only radio
  // buttons get the circle and dot below.
  if (button.getRadioGroupId() == 0) {
    juce::LookAndFeel_V4::drawToggleButton(g, button, isHighlighted, isDown);
    return;
  }
  // The font follows the button's height up to 15: a height of 16 gives 12 and a circle of 13.2,
  // while 20 or more gives 15 and a circle of 16.5.
  const float fontSize = std::min(0.75f * static_cast<float>(button.getHeight()), 15.0f);
  const float tick = 1.1f * fontSize;
  const float x = 4.0f;
  const float y = (static_cast<float>(button.getHeight()) - tick) * 0.5f;
  g.setColour(button.findColour(juce::ToggleButton::tickDisabledColourId));
  g.drawEllipse(x, y, tick, tick, 1.0f);
  if (button.getToggleState()) {
    // A circle of 16.5 has an inset of 5.125 and a dot of 6.25. The dot's size is half the circle
    // less 2, which would turn negative for a circle under 4, hence the lower limit of 0.
    const float inset = 0.25f * tick + 1.0f;
    const float dot = std::max(0.0f, tick - 2.0f * inset);
    g.setColour(button.findColour(juce::ToggleButton::tickColourId));
    g.fillEllipse(x + inset, y + inset, dot, dot);
  }
  g.setColour(button.findColour(juce::ToggleButton::textColourId));
  g.setFont(fontSize);
  // Must follow setColour, which would reset the opacity. Only the text is dimmed; the circle and
  // dot are already drawn.
  if (!button.isEnabled()) g.setOpacity(0.5f);
  // The text starts 10 pixels plus the rounded circle size from the left: for a circle of 13.2,
  // which ends at 17.2, that is 23. Long text may wrap to as many as 10 lines.
  g.drawFittedText(button.getButtonText(),
                   button.getLocalBounds().withTrimmedLeft(juce::roundToInt(tick) + 10).withTrimmedRight(2),
                   juce::Justification::centredLeft, 10);
}

void LookAndFeel_DW::drawMenuBarBackground(juce::Graphics& g, int width, int height, bool,
                                           juce::MenuBarComponent&) {
  // The colour is taken from this look and feel, not from the menu bar, so one set on the
  // component itself has no effect here.
  g.setColour(ColourOr(*this, 16, juce::Colours::black));
  g.fillRect(0, 0, width, height);
}

void LookAndFeel_DW::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                  juce::ComboBox& box) {
  // Looks through all the parents, so a box at any depth inside a choice property gets square
  // corners; elsewhere the radius is 3.
  const bool inPropertyPanel = box.findParentComponentOfClass<juce::ChoicePropertyComponent>() != nullptr;
  const float corner = inPropertyPanel ? 0.0f : 3.0f;
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  g.setColour(box.findColour(juce::ComboBox::backgroundColourId));
  g.fillRoundedRectangle(0.0f, 0.0f, w, h, corner);
  g.setColour(box.findColour(juce::ComboBox::outlineColourId));
  // A stroke is centred on its path, so the half-pixel offset keeps the 1-pixel line on whole
  // pixels inside the bounds. The table's outline colour is fully transparent, so the line shows
  // only where a box sets its own.
  g.drawRoundedRectangle(0.5f, 0.5f, std::max(0.0f, w - 1.0f), std::max(0.0f, h - 1.0f), corner, 1.0f);

  // The arrow is placed from the right edge and ignores the button rectangle passed in. The
  // integer division keeps it on whole pixels: a box of 100 by 25 has cy = 12 and points (83, 10),
  // (87, 15) and (92, 10).
  const float cy = static_cast<float>(height / 2);
  juce::Path arrow;
  arrow.startNewSubPath(w - 17.0f, cy - 2.0f);
  arrow.lineTo(w - 13.0f, cy + 3.0f);
  arrow.lineTo(w - 8.0f, cy - 2.0f);
  // About 90 % opacity when enabled and 20 % when disabled; withAlpha replaces any alpha the arrow
  // colour had.
  const juce::uint8 alpha = box.isEnabled() ? 0xE6 : 0x33;
  g.setColour(box.findColour(juce::ComboBox::arrowColourId).withAlpha(alpha));
  g.strokePath(arrow, juce::PathStrokeType(2.0f));
}

void LookAndFeel_DW::positionComboBoxText(juce::ComboBox& box, juce::Label& label) {
  // The label ends 19 pixels before the right edge, which keeps the text clear of the arrow that
  // drawComboBox starts at 17 pixels from it.
  label.setBounds(1, 1, box.getWidth() - 20, box.getHeight() - 2);
  const juce::Font font = getComboBoxFont(box);
  if (label.getFont() != font) label.setFont(font);
}

void LookAndFeel_DW::drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height) {
  g.setColour(ColourOr(*this, juce::TooltipWindow::backgroundColourId, juce::Colours::black));
  // V4 draws the tooltip with rounded corners, so the whole rectangle is filled first to cover the
  // corners. The base class must come second, or this fill would hide its text.
  g.fillRect(0, 0, width, height);
  juce::LookAndFeel_V4::drawTooltip(g, text, width, height);
}

void LookAndFeel_DW::drawStretchableLayoutResizerBar(juce::Graphics& g, int width, int height, bool,
                                                     bool isMouseOver, bool isMouseDragging) {
  // The bar stays unpainted until it is used. Dragging is tested as well as hovering because the
  // pointer can run ahead of the bar during a drag.
  if (!isMouseOver && !isMouseDragging) return;
  g.setColour(ColourOr(*this, 0, juce::Colours::black).withAlpha(static_cast<juce::uint8>(0x80)));
  g.fillRect(0, 0, width, height);
}

int LookAndFeel_DW::getCallOutBoxBorderSize(const juce::CallOutBox&) { return 0; }

float LookAndFeel_DW::getCallOutBoxCornerSize(const juce::CallOutBox&) { return 0.0f; }
