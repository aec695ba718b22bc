#include "app/panels/preference_component.h"

#include "app/editor/editor_preference_content.h"
#include "app/editor/preference_tab_button.h"
#include "app/panels/general_preference_content.h"

namespace cantorel {

namespace {

// The look-and-feel's panel background, behind the tabs and their pages.
constexpr int TAB_COLOUR_ID = 15;

}  // namespace

PreferenceComponent::PreferenceComponent(juce::ApplicationCommandManager& commandManager)
    : juce::TabbedComponent(juce::TabbedButtonBar::TabsAtLeft) {
  setTabBarDepth(TAB_BAR_DEPTH);
  setOutline(0);
  const juce::Colour colour = TabColour();
  // Tab names stay untranslated; the tab buttons translate them as they draw.
  addTab("General", colour, new GeneralPreferenceContent(), true);
  addTab("Editor", colour, new EditorPreferenceContent(), true);
  addTab("Shortcuts", colour, new juce::KeyMappingEditorComponent(*commandManager.getKeyMappings(), true), true);
  ColourShortcutPage();
  setSize(WIDTH, HEIGHT);
}

juce::Colour PreferenceComponent::TabColour() const { return getLookAndFeel().findColour(TAB_COLOUR_ID); }

juce::TabBarButton* PreferenceComponent::createTabButton(const juce::String& tabName, int) {
  return new PreferenceTabButton(tabName, getTabbedButtonBar());
}

void PreferenceComponent::ColourShortcutPage() {
  if (auto* editor = dynamic_cast<juce::KeyMappingEditorComponent*>(getTabContentComponent(SHORTCUTS_TAB)))
    ColourKeyMappingEditor(*editor, TabColour(), getLookAndFeel().findColour(juce::Label::textColourId));
}

void PreferenceComponent::lookAndFeelChanged() {
  juce::TabbedComponent::lookAndFeelChanged();
  if (auto* dialog = findParentComponentOfClass<juce::DialogWindow>()) dialog->setName(juce::translate("Preference"));
  const juce::Colour colour = TabColour();
  for (int tab = 0; tab < getNumTabs(); ++tab) setTabBackgroundColour(tab, colour);
  ColourShortcutPage();
}

}  // namespace cantorel
