#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/wrapper/singer_parameter_interfaces.h"

// A singer track's five global parameters as vertical sliders and, beside or below them, one slider per voice
// style with its mixing ratio. Global sliders commit through IGlobalParameter::ChangeGlobalParameter when a
// gesture ends; style sliders keep the ratios summing to 1 and send them all when a drag ends. The panel follows
// the wrapper's "GlobalParameters" tree, and is handed a new style tree whenever the voice or its ratios change.
// Message thread only.
class GlobalParameterPanel : public juce::Component {
 public:
  // One global parameter row.
  struct GlobalParameterParts {
    int id;
    double start;
    double end;
    // 0: continuous.
    double interval;
    // At the slider's centre, and restored by a double-click.
    double default_value;
    // `skew` (symmetric about the range centre) instead of the skew that puts the default at the middle.
    bool has_skew;
    double skew;
    juce::String label;
    juce::Identifier attribute;
    int colour_id;
    juce::String tooltip;
    // Still usable while the host's audio drives the voice.
    bool usable_when_restricted;
  };

  // A slider with a mark at the middle of its track, drawn at half opacity when disabled.
  class GlobalParamSlider : public juce::Slider {
   public:
    void paint(juce::Graphics& g) override;
  };

  // The sliders and their labels, shown in the panel's viewport.
  class Content : public juce::Component, public juce::ValueTree::Listener {
   public:
    Content(IGlobalParameter& global, const std::vector<GlobalParameterParts>& parts);
    ~Content() override;

    // Rebuilds the style sliders when their number changes, else refreshes them in place; an invalid tree
    // removes them. Each child holds "Label", "Ratio" and optionally "Color".
    void SetStyles(const juce::ValueTree& styles);
    void UpdateLookAndFeels();
    void UpdateLayout();

    GlobalParamSlider& GetSlider(int row) { return *sliders_[row]; }
    juce::Label& GetLabel(int row) { return *labels_[row]; }
    int GetNumStyles() const { return ratio_sliders_.size(); }
    juce::Slider& GetStyleSlider(int style) { return *ratio_sliders_[style]; }
    juce::Label& GetStyleLabel(int style) { return *ratio_labels_[style]; }

    void lookAndFeelChanged() override { UpdateLookAndFeels(); }
    void paint(juce::Graphics&) override {}
    void resized() override { UpdateLayout(); }
    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;

   private:
    void CommitGlobal(int row);
    void Rebalance(int style);
    void CommitRatios();
    void RemoveStyles();
    void AddStyle(const juce::ValueTree& style);

    IGlobalParameter& global_parameter_;
    const std::vector<GlobalParameterParts>& parts_;
    juce::OwnedArray<GlobalParamSlider> sliders_;
    juce::OwnedArray<juce::Label> labels_;
    juce::OwnedArray<juce::Value> ratio_values_;
    juce::OwnedArray<juce::Slider> ratio_sliders_;
    juce::OwnedArray<juce::Label> ratio_labels_;
  };

  static constexpr int COLUMN_WIDTH = 54;

  GlobalParameterPanel(IGlobalParameter& global, const std::vector<GlobalParameterParts>& parts);

  // Hands the voice's style tree to the content; see Content::SetStyles.
  void SetGlobalInterpolationRatio(const juce::ValueTree& styles);

  Content* GetContent();
  juce::Viewport& GetViewport() { return viewport_; }

  void paint(juce::Graphics& g) override;
  void resized() override;

 private:
  juce::Viewport viewport_;
};

// The five global parameter rows, in display order.
extern const std::vector<GlobalParameterPanel::GlobalParameterParts> global_parameter_parts_list;
