/*
 * Drives the quantize box with real menus and hand-made mouse events, without opening a popup.
 * Choosing a menu item writes the grid to the shared status, which tells its listeners, so a
 * counter on that status shows whether a choice was a change. The subclass stores the options of
 * each menu it is asked to show, and the click test reads them back. The remaining tests compare
 * texts and painted pixels.
 */
#include "app/lanes/quantize_combo_box.h"

#include "tests/app/lanes/tool_bar_fixture.h"

namespace {

// Records the menus the box would show.
class RecordingBox : public QuantizeComboBox {
 public:
  using QuantizeComboBox::QuantizeComboBox;
  std::vector<juce::PopupMenu::Options> shown;

 protected:
  // Keeps the click path of the real box but stops before a window appears; the menu itself is
  // dropped and only its options are kept.
  void ShowMenu(juce::PopupMenu, const juce::PopupMenu::Options& options) override { shown.push_back(options); }
};

struct Counter : ControlPanelStatus::QuantizationListener {
  void QuantizationChanged(const SingerConstants::QuantizationInfo&) override { ++count; }
  int count = 0;
};

struct QuantizeComboBoxTest : ToolBarTest {
  QuantizeComboBoxTest() {
    box.setVisible(true);
    box.setSize(80, 24);
    status.quantization_listeners_.add(&counter);
  }
  // Runs before the members are destroyed, so the status never holds a pointer to a dead counter.
  ~QuantizeComboBoxTest() override { status.quantization_listeners_.remove(&counter); }

  ControlPanelStatus status;
  Counter counter;
  // Declared after the status it is built on, and therefore destroyed before it.
  RecordingBox box{status};
};

TEST_F(QuantizeComboBoxTest, MenuListsEveryGridWithTheCurrentTicked) {
  status.SetQuantization(6);
  counter.count = 0;
  const char* texts[] = {"1/1", "1/2", "1/2(Triplet)", "1/4", "1/4(Triplet)",
                         "1/8", "1/8(Triplet)", "1/16", "1/16(Triplet)", "1/32"};
  const juce::PopupMenu menu = box.CreateMenu();
  // These pointers refer to items inside the menu, so the menu has to outlive them.
  std::vector<const juce::PopupMenu::Item*> items;
  for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) items.push_back(&it.getItem());
  ASSERT_EQ(items.size(), 10u);
  for (size_t row = 0; row < items.size(); ++row) {
    SCOPED_TRACE(texts[row]);
    EXPECT_EQ(items[row]->itemID, static_cast<int>(row) + 1);
    EXPECT_EQ(items[row]->text, texts[row]);
    EXPECT_TRUE(items[row]->isEnabled);
    EXPECT_EQ(items[row]->isTicked, row == 6);
  }
  // The ticked row is already current: nobody hears of it.
  items[6]->action();
  EXPECT_EQ(counter.count, 0);
  for (size_t row = 0; row < items.size(); ++row) {
    items[row]->action();
    EXPECT_EQ(status.quantization_, SingerConstants::QUANTIZATION_INFOS[row]);
  }
  // Row 0 follows the current row 6, and each later row differs from the one before it, so all ten
  // choices count as changes, row 6 included.
  EXPECT_EQ(counter.count, 10);
}

TEST_F(QuantizeComboBoxTest, TextsOfTheBoxAndTheMenu) {
  EXPECT_EQ(QuantizeComboBox::BoxText(SingerConstants::QUANTIZATION_INFOS[6]), "1/8 T ");
  EXPECT_EQ(QuantizeComboBox::BoxText(SingerConstants::QUANTIZATION_INFOS[8]), "1/16 T ");
  EXPECT_EQ(QuantizeComboBox::BoxText(SingerConstants::QUANTIZATION_INFOS[9]), "1/32");
  Translate("\"1/16(Triplet)\" = \"TRIPLET 16\"");
  const juce::PopupMenu menu = box.CreateMenu();
  juce::PopupMenu::MenuItemIterator it(menu);
  // The iterator starts before the first item, so nine steps land on index 8.
  for (int i = 0; i < 9; ++i) it.next();
  EXPECT_EQ(it.getItem().text, "TRIPLET 16");
}

TEST_F(QuantizeComboBoxTest, OnlyAPlainClickOnTheEnabledBoxOpensTheMenu) {
  juce::Component other;
  const juce::Point<float> at(10.0f, 10.0f);
  const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
  const juce::ModifierKeys control(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
  box.mouseDown(MouseAt(box, at, right));
  box.mouseDown(MouseAt(box, at, control));
  box.mouseDown(MouseAt(other, at));
  EXPECT_TRUE(box.shown.empty());

  box.setEnabled(false);
  box.mouseDown(MouseAt(box, at));
  EXPECT_TRUE(box.shown.empty());

  box.setEnabled(true);
  box.mouseDown(MouseAt(box, at));
  ASSERT_EQ(box.shown.size(), 1u);
  const juce::PopupMenu::Options& options = box.shown[0];
  EXPECT_EQ(options.getTargetComponent(), &box);
  EXPECT_EQ(options.getParentComponent(), nullptr);
  // Item IDs are row + 1, so 8 is the "1/16" row; this test sets no grid itself.
  EXPECT_EQ(options.getItemThatMustBeVisible(), 8);
  EXPECT_EQ(options.getInitiallySelectedItemId(), 8);
  EXPECT_EQ(options.getMinimumWidth(), 80);
  EXPECT_EQ(options.getMaximumNumColumns(), 1);
}

TEST_F(QuantizeComboBoxTest, DisabledArrowFades) {
  // A point on the chevron's left leg.
  const int x = 80 - 15, y = 12;
  const juce::Image enabled = Paint(box);
  box.setEnabled(false);
  const juce::Image disabled = Paint(box);
  const juce::Colour background = lf.findColour(juce::ComboBox::backgroundColourId);
  EXPECT_EQ(enabled.getPixelAt(40, 2), background);
  const float full = enabled.getPixelAt(x, y).getBrightness() - background.getBrightness();
  const float faded = disabled.getPixelAt(x, y).getBrightness() - background.getBrightness();
  // Proves the sampled point lies on the arrow, and keeps the division below away from zero.
  ASSERT_GT(full, 0.2f);
  // Subtracting the background leaves the arrow's own share; the ratio is about 0.22, give or take
  // 0.08 for smoothed edges.
  EXPECT_NEAR(faded / full, 0.2f / 0.9f, 0.08f);
}

}  // namespace
