/*
 * Builds one slider and label per table row and a changing set of style sliders, all tied together
 * by index: row i of the table owns sliders_[i] and labels_[i], and style i owns entry i of the
 * three ratio arrays. Edits leave when a gesture ends, through CommitGlobal or CommitRatios;
 * changes from outside return through valueTreePropertyChanged and SetStyles, which move the
 * sliders without committing again. The panel gives the content its height, and the content works
 * out its own width from the number of columns.
 */
#include "app/lanes/global_parameter_panel.h"

#include <algorithm>

#include "app/editor_foundation/side_panel_frame.h"
#include "app/editor_foundation/zelbrook_styles.h"
#include "app/lanes/slider_centre_mark.h"

// Content keeps a reference to the list it is given, so that list has to outlive the panel.
const std::vector<GlobalParameterPanel::GlobalParameterParts> global_parameter_parts_list = {
    {GLOBAL_TUNE, -1.0, 1.0, 0.0, 0.0, false, 1.0, "TUNE", juce::Identifier("GlobalTune"), 10, "Edit Pitch Variation",
     false},
    {GLOBAL_VIBRATO_AMPLITUDE, 0.0, 10.0, 0.0, 1.0, false, 1.0, "VIA", juce::Identifier("GlobalVibAmp"), 11,
     "Edit Vibrato Amplitude", false},
    {GLOBAL_VIBRATO_FREQUENCY, 0.0, 2.0, 0.0, 1.0, false, 1.0, "VIF", juce::Identifier("GlobalVibFrq"), 12,
     "Edit Vibrato Frequency", false},
    {GLOBAL_ALPHA, -1.0, 1.0, 0.05, 0.0, false, 1.0, "ALP", juce::Identifier("GlobalAlpha"), 13, "Edit Alpha Details",
     true},
    {GLOBAL_HUSKINESS, -10.0, 10.0, 0.0, 0.0, true, 0.5, "HUS", juce::Identifier("GlobalHusky"), 14, "Edit Huskiness",
     false},
};

namespace {

constexpr int TITLE_HEIGHT = 40;
constexpr int TITLE_MIN_PANEL_HEIGHT = 160;
// Compared with the content's height, not the panel's: 249 puts globals and styles in one row, 250
// stacks them.
constexpr int SIDE_BY_SIDE_BELOW_HEIGHT = 250;

// A linear vertical slider with an editable two-decimal box below it.
void StyleSlider(juce::Slider& slider) {
  slider.setSliderStyle(juce::Slider::LinearVertical);
  slider.setTextBoxStyle(juce::Slider::TextBoxBelow, false, 50, 20);
  slider.setNumDecimalPlacesToDisplay(2);
}

void StyleLabel(juce::Label& label, const juce::String& text) {
  label.setText(text, juce::dontSendNotification);
  label.setEditable(false);
  label.setJustificationType(juce::Justification::centred);
  label.setFont(juce::Font(ZelbrookStyles::DEFAULT_LABEL_FONT, 15.0f, juce::Font::plain));
}

// Lays the label and slider pairs out in columns from the left of `area`.
template <typename SliderType>
void LayOutColumns(juce::Rectangle<int> area, juce::OwnedArray<juce::Label>& labels,
                   juce::OwnedArray<SliderType>& sliders) {
  // Keeps a 2-pixel margin around each column and shrinks the last ones when space runs out: three
  // sliders in 100 pixels get widths 54, 46 and 0. Both arrays need the same length, since labels
  // are looked up by slider index.
  const int inner_height = std::max(area.getHeight() - 4, 0);
  const int label_height = std::min(inner_height, 24);
  int x = area.getX();
  int remaining = area.getWidth();
  for (int i = 0; i < sliders.size(); ++i) {
    const int width = std::min(remaining, GlobalParameterPanel::COLUMN_WIDTH);
    const int inner_width = std::max(width - 4, 0);
    labels[i]->setBounds(x + 2, area.getY() + 2, inner_width, label_height);
    sliders[i]->setBounds(x + 2, area.getY() + 2 + label_height, inner_width, inner_height - label_height);
    x += width;
    remaining -= width;
  }
}

}  // namespace

void GlobalParameterPanel::GlobalParamSlider::paint(juce::Graphics& g) {
  const bool faded = !isEnabled();
  // The layer fades the mark and the slider as one picture; it has to be ended after both are
  // drawn.
  if (faded) g.beginTransparencyLayer(0.5f);
  FillSliderCentreMark(g, *this);
  juce::Slider::paint(g);
  if (faded) g.endTransparencyLayer();
}

GlobalParameterPanel::Content::Content(IGlobalParameter& global, const std::vector<GlobalParameterParts>& parts)
    : global_parameter_(global), parts_(parts) {
  for (int row = 0; row < static_cast<int>(parts_.size()); ++row) {
    const GlobalParameterParts& part = parts_[static_cast<size_t>(row)];
    GlobalParamSlider* slider = sliders_.add(new GlobalParamSlider());
    StyleSlider(*slider);
    slider->setRange(part.start, part.end, part.interval);
    // Both skews work on the range, so setRange comes first. From the midpoint, VIA (0 to 10,
    // default 1) shows 1 at the centre. HUS uses a symmetric skew of 0.5, which is finer near 0:
    // halfway from the centre to the top gives 10 * 0.5^2 = 2.5 instead of 5.
    if (part.has_skew)
      slider->setSkewFactor(part.skew, true);
    else
      slider->setSkewFactorFromMidPoint(part.default_value);
    // The modifier is for a single click: Command-click on macOS, or Ctrl-click elsewhere,
    // restores the default just as a double-click does.
    slider->setDoubleClickReturnValue(true, part.default_value, juce::ModifierKeys::commandModifier);
    const DWGlobalParameterID id = static_cast<DWGlobalParameterID>(part.id);
    slider->setValue(
        global_parameter_.IsGlobalParameterAvailable() ? global_parameter_.GetGlobalParameter(id) : part.default_value,
        juce::dontSendNotification);
    slider->onDragEnd = [this, row] { CommitGlobal(row); };
    addAndMakeVisible(slider);

    juce::Label* label = labels_.add(new juce::Label());
    StyleLabel(*label, part.label);
    addAndMakeVisible(label);
  }
  UpdateLookAndFeels();
  // Registered last, so that a tree change finds each row's slider and label in place.
  global_parameter_.AddListenerToGlobalParameterTree(this);
}

GlobalParameterPanel::Content::~Content() {
  // Stops tree callbacks before the sliders they would write to are deleted.
  global_parameter_.RemoveListenerToGlobalParameterTree(this);
  RemoveStyles();
  labels_.clear();
  sliders_.clear();
}

void GlobalParameterPanel::Content::UpdateLookAndFeels() {
  for (int row = 0; row < sliders_.size(); ++row) {
    const GlobalParameterParts& part = parts_[static_cast<size_t>(row)];
    sliders_[row]->setColour(juce::Slider::trackColourId, getLookAndFeel().findColour(part.colour_id));
    labels_[row]->setTooltip(juce::translate(part.tooltip));
  }
}

void GlobalParameterPanel::Content::CommitGlobal(int row) {
  if (!global_parameter_.IsGlobalParameterAvailable()) return;
  const DWGlobalParameterID id = static_cast<DWGlobalParameterID>(parts_[static_cast<size_t>(row)].id);
  const double value = sliders_[row]->getValue();
  // Skips the write when the gesture ended on the stored value, so a drag out and back causes no
  // change.
  if (global_parameter_.GetGlobalParameter(id) != value) global_parameter_.ChangeGlobalParameter(id, value);
}

void GlobalParameterPanel::Content::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) {
  // Matches on the property name alone, whichever tree reports it. setValue does not fire
  // onDragEnd, so following the tree does not lead back into CommitGlobal.
  for (int row = 0; row < sliders_.size(); ++row)
    if (parts_[static_cast<size_t>(row)].attribute == property)
      sliders_[row]->setValue(tree.getProperty(property), juce::sendNotificationAsync);
}

// Shares out what the moved style gained or lost equally among the others, then scales all of them
// to sum to 1. Ratios 0.5, 0.3, 0.2 with the first moved to 0.7 sum to 1.2, so delta is -0.1 and
// the result is 0.7, 0.2, 0.1. The sliders follow the shared Value objects without calling
// onValueChange, so this does not re-enter itself.
void GlobalParameterPanel::Content::Rebalance(int style) {
  const int count = ratio_values_.size();
  if (count == 1) {
    // With nothing to share with, a lone style is held at 1; this also avoids dividing by count -
    // 1 = 0.
    ratio_values_[0]->setValue(1.0);
    return;
  }
  double sum = 0.0;
  for (juce::Value* value : ratio_values_) sum += static_cast<double>(value->getValue());
  const double delta = (1.0 - sum) / (count - 1);
  for (int i = 0; i < count; ++i)
    if (i != style)
      ratio_values_[i]->setValue(std::clamp(static_cast<double>(ratio_values_[i]->getValue()) + delta, 0.0, 1.0));
  // Clamping can leave the sum above 1: moving the first of 0.5, 0.3, 0.2 to 1.0 gives 1.0, 0.05,
  // 0, which scales to about 0.952, 0.048, 0. The moved slider can therefore slip back a little.
  sum = 0.0;
  for (juce::Value* value : ratio_values_) sum += static_cast<double>(value->getValue());
  for (juce::Value* value : ratio_values_) value->setValue(static_cast<double>(value->getValue()) / sum);
}

void GlobalParameterPanel::Content::CommitRatios() {
  if (!global_parameter_.IsGlobalParameterAvailable()) return;
  std::vector<double> ratios;
  // Reads the Value objects because the sliders hear of Rebalance's writes only later,
  // asynchronously.
  for (juce::Value* value : ratio_values_) ratios.push_back(value->getValue());
  global_parameter_.ChangeGlobalInterpolationRatio(ratios);
}

void GlobalParameterPanel::Content::RemoveStyles() {
  for (juce::Slider* slider : ratio_sliders_) removeChildComponent(slider);
  for (juce::Label* label : ratio_labels_) removeChildComponent(label);
  ratio_labels_.clear();
  ratio_sliders_.clear();
  ratio_values_.clear();
}

void GlobalParameterPanel::Content::AddStyle(const juce::ValueTree& style) {
  // Taken before the add, so it is the new style's own position, which Rebalance needs to leave
  // that style out of the sharing.
  const int index = ratio_values_.size();
  // A separate Value holding a copy of the ratio, so dragging does not write into the style tree.
  juce::Value* value = ratio_values_.add(new juce::Value(style.getProperty("Ratio")));
  juce::Slider* slider = ratio_sliders_.add(new juce::Slider(style.getProperty("Label").toString()));
  StyleSlider(*slider);
  slider->setRange(0.0, 1.0, 0.0);
  slider->setDoubleClickReturnValue(true, 0.0, juce::ModifierKeys::ctrlModifier);
  slider->getValueObject().referTo(*value);
  slider->onValueChange = [this, index] { Rebalance(index); };
  slider->onDragEnd = [this] { CommitRatios(); };
  // The alpha is forced to opaque because a string with six hex digits, such as "ff8800", parses
  // with alpha 0.
  if (style.hasProperty("Color"))
    slider->setColour(juce::Slider::trackColourId,
                      juce::Colour::fromString(style.getProperty("Color").toString()).withAlpha(1.0f));
  addAndMakeVisible(slider);

  juce::Label* label = ratio_labels_.add(new juce::Label());
  StyleLabel(*label, style.getProperty("Label").toString());
  addAndMakeVisible(label);
}

void GlobalParameterPanel::Content::SetStyles(const juce::ValueTree& styles) {
  if (!styles.isValid()) {
    RemoveStyles();
  } else if (styles.getNumChildren() != ratio_values_.size()) {
    RemoveStyles();
    for (const juce::ValueTree& style : styles) AddStyle(style);
    // A lone style has no balance to set, so it is hidden; UpdateLayout also gives it no column of
    // its own when side by side.
    if (ratio_sliders_.size() == 1) {
      ratio_sliders_[0]->setVisible(false);
      ratio_labels_[0]->setVisible(false);
    }
  } else {
    // Same count: the existing sliders are kept and only their contents change. A style without
    // "Color" leaves the track colour as it was.
    for (int i = 0; i < ratio_values_.size(); ++i) {
      const juce::ValueTree style = styles.getChild(i);
      ratio_values_[i]->setValue(style.getProperty("Ratio"));
      ratio_labels_[i]->setText(style.getProperty("Label").toString(), juce::dontSendNotification);
      if (style.hasProperty("Color"))
        ratio_sliders_[i]->setColour(juce::Slider::trackColourId,
                                     juce::Colour::fromString(style.getProperty("Color").toString()).withAlpha(1.0f));
    }
  }
  UpdateLayout();
}

void GlobalParameterPanel::Content::UpdateLayout() {
  const int height = getHeight();
  const int rows = sliders_.size();
  const int styles = ratio_sliders_.size();
  const bool side_by_side = height < SIDE_BY_SIDE_BELOW_HEIGHT;
  const int columns = side_by_side ? rows + (styles == 1 ? 0 : styles) : std::max(styles, rows);
  // A changed width calls resized and so this method again; the nested call finds the width
  // already right, which ends the recursion. Five globals and three styles need 8 * 54 = 432
  // pixels side by side, but max(3, 5) * 54 = 270 when stacked.
  setSize(COLUMN_WIDTH * columns, height);

  const int width = getWidth();
  if (side_by_side) {
    const int globals_width = std::min(width, COLUMN_WIDTH * rows);
    LayOutColumns({0, 0, globals_width, height}, labels_, sliders_);
    LayOutColumns({globals_width, 0, width - globals_width, height}, ratio_labels_, ratio_sliders_);
  } else {
    LayOutColumns({0, 0, width, height / 2}, labels_, sliders_);
    LayOutColumns({0, height / 2, width, height - height / 2}, ratio_labels_, ratio_sliders_);
  }
}

GlobalParameterPanel::GlobalParameterPanel(IGlobalParameter& global, const std::vector<GlobalParameterParts>& parts)
    : viewport_("Content of global parameter panel") {
  viewport_.setScrollBarsShown(false, true);
  // The viewport owns the content and deletes it.
  viewport_.setViewedComponent(new Content(global, parts), true);
  addAndMakeVisible(viewport_);
}

GlobalParameterPanel::Content* GlobalParameterPanel::GetContent() {
  return dynamic_cast<Content*>(viewport_.getViewedComponent());
}

void GlobalParameterPanel::SetGlobalInterpolationRatio(const juce::ValueTree& styles) {
  if (Content* content = GetContent()) content->SetStyles(styles);
}

void GlobalParameterPanel::paint(juce::Graphics& g) {
  PaintSidePanelFrame(g, *this, juce::translate("Global Parameters"), getHeight() > TITLE_MIN_PANEL_HEIGHT);
}

void GlobalParameterPanel::resized() {
  const int top = getHeight() > TITLE_MIN_PANEL_HEIGHT ? TITLE_HEIGHT : 0;
  viewport_.setBounds(0, top, getWidth(), getHeight() - top);
  // Leaves room for the horizontal scroll bar whether or not it shows, so it does not cover the
  // sliders. The width passed here is provisional, as UpdateLayout replaces it.
  if (Content* content = GetContent())
    content->setSize(content->getWidth(), getHeight() - top - viewport_.getScrollBarThickness());
}
