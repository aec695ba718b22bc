#pragma once

#include <juce_core/juce_core.h>

// The program's way out to the desktop: web pages open in the default browser, files show in the file manager.
// One launcher serves the process; tests put a recording one in its place. Message thread only.
class DesktopLauncher {
 public:
  virtual ~DesktopLauncher() = default;

  virtual void OpenWebPage(const juce::URL& url);
  virtual void RevealFile(const juce::File& file);

  // The launcher in place: the system's unless another was set.
  static DesktopLauncher& GetInstance();
  // Puts `launcher` in place of the system's; nullptr puts the system's back. The caller keeps ownership.
  static void SetInstance(DesktopLauncher* launcher);
};
