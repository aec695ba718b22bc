// The program's entry: a start while Arvelle runs hands its command line over and ends; otherwise the
// application starts.

#include <cstdio>

#include "standalone/shell/host_app_application.h"

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication() { return new HostAppApplication(); }

int main(int argc, char* argv[]) {
  if (SendToRunningInstance(HandOverSocketFile(), JoinCommandLine(argc, argv))) return 0;
  if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isEmpty()) {
    std::fputs("Arvelle needs an X11 display, and DISPLAY is not set.\n", stderr);
    return 1;
  }
  juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
  return juce::JUCEApplicationBase::main(argc, const_cast<const char**>(argv));
}
