/*
 * Collects the machine facts a report carries, leaving the memory size at zero when the system
 * doesn't tell it.
 */
#include "app/services/crash_report_tags.h"

#include <unistd.h>

#include <cstdlib>

CrashReportTags CrashReportTags::ReadFromSystem() {
  CrashReportTags tags;
  tags.locale = PreferredLanguage([](const char* name) { return std::getenv(name); });
  tags.cpu = juce::SystemStats::getCpuModel();
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long page_size = ::sysconf(_SC_PAGESIZE);
  // sysconf returns -1 on failure, which leaves 0; widening before the multiplication keeps the
  // product 64-bit.
  if (pages > 0 && page_size > 0) tags.memory_bytes = static_cast<juce::int64>(pages) * page_size;
  return tags;
}

juce::String FormatMemoryTag(juce::int64 bytes) {
  // 8589934592 bytes shifted by 20 is 8192, giving "8192MB".
  return juce::String(static_cast<juce::int32>(bytes >> 20)) + "MB";
}

juce::String PreferredLanguage(const std::function<const char*(const char*)>& variable) {
  juce::String value;
  // An empty first entry counts as unset and falls through to the loop.
  if (const char* list = variable("LANGUAGE")) value = juce::String::fromUTF8(list).upToFirstOccurrenceOf(":", false, false);
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (value.isNotEmpty()) break;
    if (const char* text = variable(name)) value = juce::String::fromUTF8(text);
  }
  // "ja_JP.UTF-8" becomes "ja-JP".
  return value.upToFirstOccurrenceOf(".", false, false).upToFirstOccurrenceOf("@", false, false).replaceCharacter('_', '-');
}
