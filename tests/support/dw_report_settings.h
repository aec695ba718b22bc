#pragma once

// The crash-report settings a plug-in reads when it starts, and where its log goes.

#include <juce_core/juce_core.h>

#include "app/services/config.h"

namespace dwtest {

// Reports on or off, and the log file with them, in the settings file.
inline void WriteReportSettings(bool sendReport, bool generateLog) {
  Config& config = Config::GetInstance();
  config.SetSendingReport(sendReport);
  juce::var settings = juce::JSON::parse(config.GetConfigFile());
  if (auto* object = settings.getDynamicObject()) object->setProperty("generate_log_file", generateLog);
  config.GetConfigFile().replaceWithText(juce::JSON::toString(settings));
}

// The plug-ins' log file in the user's documents.
inline juce::File PluginLogFile() {
  return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory).getChildFile("Duskwell/Singer/log.txt");
}

}  // namespace dwtest
