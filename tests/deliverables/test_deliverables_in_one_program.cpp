#include <gtest/gtest.h>

#include "effect/ara/vocetta_document_controller.h"
#include "effect/chorisk/chorisk_document_controller.h"
#include "app/panels/preference_component.h"
#include "app/plugin_track/plugin_document_controller.h"
#include "standalone/shell/preference_component.h"
#include "tests/support/dw_settings_file.h"

// This program links the standalone's, the instrument's and both effects' libraries whole (the two tool bars named
// ControlPanel among them): it builds only while no two of them define the same symbol, and each class or entry
// point of a shared name keeps its own code.

TEST(DeliverablesInOneProgram, EachPreferenceWindowKeepsItsOwnPages) {
  dwtest::ResetSettingsFile();
  juce::ApplicationCommandManager commands;
  juce::Component mainComponent;
  juce::AudioDeviceManager devices;
  {
    arvelle::PreferenceComponent standalone(mainComponent, devices, *commands.getKeyMappings());
    cantorel::PreferenceComponent plugin(commands);
    EXPECT_EQ(standalone.getTabNames(), juce::StringArray({"General", "Editor", "Audio", "Shortcuts"}));
    EXPECT_EQ(plugin.getTabNames(), juce::StringArray({"General", "Editor", "Shortcuts"}));
  }
  dwtest::ResetSettingsFile();
}

TEST(DeliverablesInOneProgram, EachPlugInMakesItsOwnARAFactory) {
  EXPECT_STREQ(cantorel::createARAFactory()->factoryID, "com.Duskwell.Cantorel.factory");
  EXPECT_STREQ(vocetta::createARAFactory()->factoryID, "com.Duskwell.Vocetta.factory");
  EXPECT_STREQ(chorisk::createARAFactory()->factoryID, "com.Duskwell.Chorisk.factory");
}
