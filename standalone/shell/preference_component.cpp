#include "standalone/shell/preference_component.h"

#include "app/editor/editor_preference_content.h"
#include "app/editor/preference_tab_button.h"
#include "standalone/shell/general_content.h"

namespace arvelle {

namespace {

// The look-and-feel's base background colour, behind the tabs and their pages.
constexpr int TAB_COLOUR_ID = 15;

}  // namespace

PreferenceComponent::PreferenceComponent(juce::Component& mainComponent, juce::AudioDeviceManager& deviceManager,
                                         juce::KeyPressMappingSet& keyMappings)
    : juce::TabbedComponent(juce::TabbedButtonBar::TabsAtLeft),
      main_component_(mainComponent),
      device_manager_(deviceManager) {
  setTabBarDepth(TAB_BAR_DEPTH);
  setOutline(0);
  const juce::Colour colour = TabColour();
  // Tab names stay untranslated; the tab buttons translate them as they draw.
  addTab("General", colour, new GeneralContent(main_component_, device_manager_), true);
  addTab("Editor", colour, new EditorPreferenceContent(), true);
  addTab("Audio", colour, MakeDeviceSelector().release(), true);
  addTab("Shortcuts", colour, new juce::KeyMappingEditorComponent(keyMappings, true), true);
  ColourKeyMappingEditor();
  setSize(WIDTH, HEIGHT);
}

PreferenceComponent::~PreferenceComponent() {
  auto* dialog = findParentComponentOfClass<juce::DialogWindow>();
  if (dialog == nullptr) return;
  // A window that owns this content has already let go of it; one that only shows it must not keep the pointer.
  if (dialog->getContentComponent() == this) dialog->clearContentComponent();
  if (dialog->isCurrentlyModal(false)) dialog->exitModalState(0);
}

juce::Colour PreferenceComponent::TabColour() const { return getLookAndFeel().findColour(TAB_COLOUR_ID); }

juce::TabBarButton* PreferenceComponent::createTabButton(const juce::String& tabName, int) {
  return new PreferenceTabButton(tabName, getTabbedButtonBar());
}

std::unique_ptr<juce::AudioDeviceSelectorComponent> PreferenceComponent::MakeDeviceSelector() const {
  return std::make_unique<juce::AudioDeviceSelectorComponent>(device_manager_, 0, 0, 1, 2, false, false, true, false);
}

void PreferenceComponent::ColourKeyMappingEditor() {
  auto* editor = dynamic_cast<juce::KeyMappingEditorComponent*>(getTabContentComponent(SHORTCUTS_TAB));
  if (editor == nullptr) return;
  ::ColourKeyMappingEditor(*editor, TabColour(), getLookAndFeel().findColour(juce::Label::textColourId));
}

void PreferenceComponent::lookAndFeelChanged() {
  juce::TabbedComponent::lookAndFeelChanged();
  if (auto* dialog = findParentComponentOfClass<juce::DialogWindow>()) dialog->setName(juce::translate("Preference"));
  const juce::Colour colour = TabColour();
  for (int tab : {0, 1, SHORTCUTS_TAB})
    if (tab < getNumTabs()) setTabBackgroundColour(tab, colour);
  // Only once the page exists, so the new selector goes back into its own place.
  if (getNumTabs() > AUDIO_TAB) {
    const bool shown = getCurrentTabIndex() == AUDIO_TAB;
    removeTab(AUDIO_TAB);
    addTab("Audio", colour, MakeDeviceSelector().release(), true, AUDIO_TAB);
    if (shown) setCurrentTabIndex(AUDIO_TAB);
  }
  ColourKeyMappingEditor();
}

}  // namespace arvelle
