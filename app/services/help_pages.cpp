/*
 * Supplies the build's help addresses and passes a chosen one to the web-page opener.
 */
#include "app/services/help_pages.h"

#include "app/services/config.h"
#include "app/services/web_page.h"

HelpPages HelpPages::Default() {
  // Filled by position, so the order must match the field order in HelpPages.
  return {DEFAULT_MANUAL_URL(), DEFAULT_TERM_OF_USE_URL(), DEFAULT_JA_TERM_OF_USE_URL()};
}

const juce::String& HelpPages::TermsOfUseFor(const juce::String& displayLanguage) const {
  return displayLanguage.equalsIgnoreCase("ja") ? japanese_terms_of_use : terms_of_use;
}

void OpenWebAddress(const juce::String& address) {
  if (address.isNotEmpty()) OpenWebPage(juce::URL(address));
}
