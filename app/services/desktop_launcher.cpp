/*
 * Hands both actions to JUCE and selects the process's launcher through one pointer.
 */
#include "app/services/desktop_launcher.h"

namespace {

// Not owned: reset it to null before the launcher it points to is destroyed.
DesktopLauncher* replacement = nullptr;

}  // namespace

void DesktopLauncher::OpenWebPage(const juce::URL& url) { url.launchInDefaultBrowser(); }

void DesktopLauncher::RevealFile(const juce::File& file) { file.revealToUser(); }

DesktopLauncher& DesktopLauncher::GetInstance() {
  static DesktopLauncher system;
  return replacement != nullptr ? *replacement : system;
}

void DesktopLauncher::SetInstance(DesktopLauncher* launcher) { replacement = launcher; }
