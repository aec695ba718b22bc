#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

// The plug-ins's classes whose names another deliverable uses too live in namespace cantorel.
namespace cantorel {

// The instrument editor's preferences, shown in its dialog panel: the tabs "General", "Editor" and "Shortcuts"
// down the left side. The host owns the audio device, so there is no audio page. Every page writes its settings
// at once; a look-and-feel change recolours the tabs and the shortcut page. Message thread only.
class PreferenceComponent : public juce::TabbedComponent {
 public:
  static constexpr int WIDTH = 640;
  static constexpr int HEIGHT = 430;
  static constexpr int TAB_BAR_DEPTH = 100;
  static constexpr int SHORTCUTS_TAB = 2;

  // The shortcut page edits the key mappings of `commandManager`, which must outlive the window.
  explicit PreferenceComponent(juce::ApplicationCommandManager& commandManager);

  juce::TabBarButton* createTabButton(const juce::String& tabName, int tabIndex) override;
  void lookAndFeelChanged() override;

 private:
  juce::Colour TabColour() const;
  void ColourShortcutPage();
};

}  // namespace cantorel
