// The program's entry: a start while this user's Arvelle runs hands its command line over and ends, saying
// so; otherwise the application starts, holding the user's instance lock for as long as it runs.

#include <cstdio>

#include "standalone/shell/host_app_application.h"
#include "standalone/shell/instance_hand_over.h"

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication() { return new HostAppApplication(); }

int main(int argc, char* argv[]) {
  const juce::String commandLine = JoinCommandLine(argc, argv);
  if (SendToRunningInstance(HandOverSocketFile(), commandLine)) {
    std::fputs(HandOverNotice(commandLine).toRawUTF8(), stdout);
    return 0;
  }
  const InstanceLock lock(InstanceLockFile());
  if (!lock.IsHeld()) {
    // Another start of this user's holds the lock, still starting up or not listening.
    std::fputs(GiveUpNotice(commandLine).toRawUTF8(), stderr);
    return 1;
  }
  if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isEmpty()) {
    std::fputs("Arvelle needs an X11 display, and DISPLAY is not set.\n", stderr);
    return 1;
  }
  juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
  return juce::JUCEApplicationBase::main(argc, const_cast<const char**>(argv));
}
