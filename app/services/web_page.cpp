/*
 * Passes addresses to a replaceable opener function, kept in a local static that is built on first
 * use.
 */
#include "app/services/web_page.h"

#include <utility>

namespace {

std::function<void(const juce::URL&)>& Opener() {
  static std::function<void(const juce::URL&)> opener = [](const juce::URL& url) { url.launchInDefaultBrowser(); };
  return opener;
}

}  // namespace

void OpenWebPage(const juce::URL& url) {
  // With an empty opener set, the call does nothing.
  if (Opener()) Opener()(url);
}

std::function<void(const juce::URL&)> SetWebPageOpener(std::function<void(const juce::URL&)> opener) {
  return std::exchange(Opener(), std::move(opener));
}
