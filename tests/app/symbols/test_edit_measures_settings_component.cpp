#include "app/symbols/edit_measures_settings_component.h"

#include <gtest/gtest.h>

#include "app/editor/look_and_feel_dw.h"
#include "tests/support/dw_headless_gui.h"

namespace {

// The slider's text box, as the user types into it.
juce::Label* TextBoxOf(juce::Slider& slider) {
  for (juce::Component* child : slider.getChildren())
    if (auto* label = dynamic_cast<juce::Label*>(child)) return label;
  return nullptr;
}

TEST(EditMeasuresSettingsComponentTest, LaysOutSliderAndButtons) {
  EditMeasuresSettingsComponent content("Insert");
  EXPECT_EQ(content.getBounds(), juce::Rectangle<int>(0, 0, 300, 120));
  EXPECT_EQ(content.measureSlider.getBounds(), juce::Rectangle<int>(155, 15, 130, 30));
  EXPECT_EQ(content.confirmButton.getBounds(), juce::Rectangle<int>(110, 75, 80, 30));
  EXPECT_EQ(content.cancelButton.getBounds(), juce::Rectangle<int>(205, 75, 80, 30));
  EXPECT_EQ(content.confirmButton.getButtonText(), "Insert");
  EXPECT_EQ(content.cancelButton.getButtonText(), "Cancel");
  EXPECT_EQ(content.measureLabel.getName(), "MeasureLabel");
  EXPECT_EQ(content.measureLabel.getText(), "Number of Measures: ");
  EXPECT_EQ(content.measureSlider.getValue(), 1.0);
  EXPECT_EQ(content.measureSlider.getSliderStyle(), juce::Slider::IncDecButtons);
  content.setSize(100, 60);
  EXPECT_EQ(content.measureSlider.getWidth(), 0);
}

TEST(EditMeasuresSettingsComponentTest, TypedCountsAreClampedAndWhole) {
  EditMeasuresSettingsComponent content("Insert");
  juce::Label* box = TextBoxOf(content.measureSlider);
  ASSERT_NE(box, nullptr);
  struct Case {
    const char* typed;
    int value;
  };
  for (const Case c : {Case{"0", 1}, Case{"1000", 999}, Case{"2.7", 3}, Case{"12", 12}}) {
    SCOPED_TRACE(c.typed);
    box->setText(c.typed, juce::sendNotificationSync);
    EXPECT_EQ(content.measureSlider.getValue(), c.value);
  }
  std::vector<int> confirmed;
  int cancelled = 0;
  content.onConfirm = [&](int n) { confirmed.push_back(n); };
  content.onCancel = [&] { ++cancelled; };
  dwtest::Click(content.confirmButton);
  dwtest::Click(content.cancelButton);
  EXPECT_EQ(confirmed, (std::vector<int>{12}));
  EXPECT_EQ(cancelled, 1);
}

TEST(EditMeasuresSettingsComponentTest, LaunchOptionsMakeAFixedDialogThatEscapeKeepsOpen) {
  LookAndFeel_DW lf;
  juce::LookAndFeel::setDefaultLookAndFeel(&lf);
  juce::Component owner;
  juce::DialogWindow::LaunchOptions options;
  auto* content = new EditMeasuresSettingsComponent("Insert");
  EditMeasuresSettingsComponent::InitializeLaunchOptions(options, "Insert Measures", content, &owner);
  EXPECT_EQ(options.content.get(), content);
  EXPECT_TRUE(options.content.willDeleteObject());
  EXPECT_EQ(options.dialogTitle, "Insert Measures");
  EXPECT_EQ(options.dialogBackgroundColour, lf.findColour(15));
  EXPECT_EQ(options.componentToCentreAround, &owner);
  EXPECT_FALSE(options.escapeKeyTriggersCloseButton);
  EXPECT_FALSE(options.useNativeTitleBar);
  EXPECT_FALSE(options.resizable);
  // Replacing the content deletes the one held before.
  juce::Component::SafePointer<juce::Component> first(content);
  EditMeasuresSettingsComponent::InitializeLaunchOptions(options, "Insert Measures",
                                                         new EditMeasuresSettingsComponent("Insert"), &owner);
  EXPECT_EQ(first.getComponent(), nullptr);
  options.content.reset();
  juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}

}  // namespace
