/*
 * Draws a drop-down box by hand and opens a popup menu with one item per grid. The status is the
 * single source of the current grid: the menu's tick and the box's text are read from it each
 * time, and no copy is kept here. A choice goes straight from the menu item's action to the
 * status.
 */
#include "app/lanes/quantize_combo_box.h"

#include <algorithm>

#include <juce_audio_processors/juce_audio_processors.h>

#include "app/editor_foundation/zelbrook_styles.h"

QuantizeComboBox::QuantizeComboBox(ControlPanelStatus& status) : status_(status) { setName("QuantizeComboBox"); }

juce::String QuantizeComboBox::MenuText(const SingerConstants::QuantizationInfo& row) {
  return "1/" + juce::String(row.denominator) + (row.triplet ? "(Triplet)" : "");
}

juce::String QuantizeComboBox::BoxText(const SingerConstants::QuantizationInfo& row) {
  return "1/" + juce::String(row.denominator) + (row.triplet ? " T " : "");
}

juce::PopupMenu QuantizeComboBox::CreateMenu() const {
  const int current = status_.quantization_.id;
  juce::PopupMenu menu;
  for (size_t row = 0; row < SingerConstants::QUANTIZATION_INFOS.size(); ++row) {
    const SingerConstants::QuantizationInfo& info = SingerConstants::QUANTIZATION_INFOS[row];
    juce::PopupMenu::Item item(juce::translate(MenuText(info)));
    item.setID(info.id).setEnabled(true).setTicked(info.id == current);
    // The action holds the status, not the box, so it does not depend on the box still existing
    // when the user picks; the status does have to outlive the menu.
    ControlPanelStatus* status = &status_;
    // Passes the table index, while the tick above compares ids; the two are not interchangeable.
    item.setAction([status, row] { status->SetQuantization(row); });
    menu.addItem(std::move(item));
  }
  return menu;
}

juce::PopupMenu::Options QuantizeComboBox::CreateMenuOptions() {
  const int current = status_.quantization_.id;
  return juce::PopupMenu::Options()
      .withParentComponent(findParentComponentOfClass<juce::AudioProcessorEditor>())
      .withTargetComponent(this)
      .withItemThatMustBeVisible(current)
      .withInitiallySelectedItem(current)
      .withMinimumWidth(getWidth())
      .withMaximumNumColumns(1);
}

void QuantizeComboBox::mouseDown(const juce::MouseEvent& event) {
  // A popup click is the right button or a Control-click on every platform.
  if (event.mods.isPopupMenu() || event.mods.isCtrlDown() || !isEnabled() || event.eventComponent != this) return;
  juce::PopupMenu menu = CreateMenu();
  // The menu keeps only a pointer, so the look and feel has to last until the menu closes.
  menu.setLookAndFeel(&getLookAndFeel());
  ShowMenu(std::move(menu), CreateMenuOptions());
}

void QuantizeComboBox::ShowMenu(juce::PopupMenu menu, const juce::PopupMenu::Options& options) {
  menu.showMenuAsync(options);
}

void QuantizeComboBox::paint(juce::Graphics& g) {
  const float w = static_cast<float>(getWidth());
  const float h = static_cast<float>(getHeight());
  juce::Colour background = findColour(juce::ComboBox::backgroundColourId);
  // Hover is looked up while painting, which is why the mouse handlers need only repaint.
  if (isMouseOver(true)) background = background.contrasting(0.05f);
  g.setColour(background);
  g.fillRoundedRectangle(getLocalBounds().toFloat(), 3.0f);
  g.setColour(findColour(juce::ComboBox::outlineColourId));
  g.drawRoundedRectangle(0.5f, 0.5f, w - 1.0f, h - 1.0f, 3.0f, 1.0f);

  juce::Path arrow;
  arrow.startNewSubPath(w - 17.0f, h / 2.0f - 2.0f);
  arrow.lineTo(w - 12.5f, h / 2.0f + 3.0f);
  arrow.lineTo(w - 8.0f, h / 2.0f - 2.0f);
  g.setColour(findColour(juce::ComboBox::arrowColourId).withAlpha(isEnabled() ? 0.9f : 0.2f));
  g.strokePath(arrow, juce::PathStrokeType(2.0f));

  g.setColour(findColour(juce::Label::textColourId));
  g.setFont(juce::Font(ZelbrookStyles::DEFAULT_LABEL_FONT, 15.0f, juce::Font::plain));
  g.drawFittedText(BoxText(status_.quantization_),
                   juce::Rectangle<int>(8, 3, std::max(0, getWidth() - 11), std::max(0, getHeight() - 6)),
                   juce::Justification::centredLeft, 1);
}
