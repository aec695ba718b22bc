/*
 * Translates between the stored values of song marks and the short texts a user sees and types.
 * The getters look names up in the header's tables and return an empty text for values they cannot
 * show. The parsers search the same tables in reverse and write to the mark only after the whole
 * text has been accepted, so a refusal cannot leave it half changed.
 */
#include "app/document/musical_symbol_utilities.h"

#include <cmath>
#include <cstdlib>

#include "app/document/singer_tags.h"

namespace MusicalSymbolUtilities {

namespace {

constexpr int FIFTHS_OFFSET = 7;
constexpr double MIN_TEMPO = 20.0;
constexpr double MAX_TEMPO = 400.0;
constexpr long MAX_BEATS = 99;

// The name at `index` in `table`, or the empty text when `value` is no int or out of range.
juce::String NameAt(const juce::StringArray& table, const juce::var& value, int offset) {
  if (!value.isInt()) return {};
  // The offset moves the lowest value to index 0: Fifths -1 with offset 7 gives 6, which is "F" in
  // the major table and "Dm" in the minor one.
  const int index = static_cast<int>(value) + offset;
  return index >= 0 && index < table.size() ? table[index] : juce::String();
}

// The leading integer of `text` as C's atoi reads it, saturated instead of overflowing.
long LeadingInteger(const juce::String& text) {
  return std::strtol(text.toRawUTF8(), nullptr, 10);
}

}  // namespace

juce::String GetTempoText(const juce::ValueTree& mark) {
  const juce::var& tempo = mark[ATTRIBUTE_TEMPO];
  if (tempo.isInt() || tempo.isInt64()) return tempo.toString();
  if (!tempo.isDouble()) return {};
  // Two decimals at most, without trailing zeros: a tempo that a file or a host gives as 70.9998 fits its
  // mark as "71" instead of being cut to "70....".
  const juce::String text(static_cast<double>(tempo), 2);
  // "120.00" loses its zeros, then the point. Without a point nothing may be trimmed, or "120"
  // would shrink to "12".
  return text.containsChar('.') ? text.trimCharactersAtEnd("0").trimCharactersAtEnd(".") : text;
}

juce::String GetTimeSignatureText(const juce::ValueTree& mark) {
  const juce::var& beats = mark[ATTRIBUTE_BEATS];
  const juce::var& beatType = mark[ATTRIBUTE_BEAT_TYPE];
  return beats.isInt() && beatType.isInt() ? beats.toString() + "/" + beatType.toString() : juce::String();
}

juce::String GetKeySignatureText(const juce::ValueTree& mark) {
  const juce::var& mode = mark[ATTRIBUTE_MODE];
  if (!mode.isInt()) return {};
  const int value = mode;
  if (value == 0) return NameAt(KEY_MAJOR, mark[ATTRIBUTE_FIFTHS], FIFTHS_OFFSET);
  if (value == 1) return NameAt(KEY_MINOR, mark[ATTRIBUTE_FIFTHS], FIFTHS_OFFSET);
  return {};
}

juce::String GetDynamicsText(const juce::ValueTree& mark) {
  return NameAt(SUDDEN_DYNAMICS_TYPE_LIST, mark[ATTRIBUTE_VALUE], 0);
}

bool UpdateTempoMark(juce::ValueTree& mark, const juce::String& text) {
  auto characters = text.getCharPointer();
  // Rounding comes before the range check, so 19.9996 becomes 20 and passes. Text after the number
  // is ignored, and text without a number reads as 0 and is refused.
  const double tempo = std::round(juce::CharacterFunctions::readDoubleValue(characters) * 1000.0) / 1000.0;
  if (!(tempo >= MIN_TEMPO && tempo <= MAX_TEMPO)) return false;
  mark.setProperty(ATTRIBUTE_TEMPO, tempo, nullptr);
  return true;
}

bool UpdateTimeSignatureMark(juce::ValueTree& mark, const juce::String& text) {
  juce::StringArray parts;
  parts.addTokens(text, "/", "");
  if (parts.size() != 2) return false;
  // Only the leading integer counts here, so "3x/4" gives 3 beats, whereas the part after the
  // slash must match a table entry in full.
  const long beats = LeadingInteger(parts[0]);
  if (beats < 1 || beats > MAX_BEATS) return false;
  const int beatType = BEAT_TYPE_LIST.indexOf(parts[1], true);
  if (beatType < 0) return false;
  mark.setProperty(ATTRIBUTE_BEATS, static_cast<int>(beats), nullptr);
  mark.setProperty(ATTRIBUTE_BEAT_TYPE, BEAT_TYPE_LIST[beatType].getIntValue(), nullptr);
  return true;
}

bool UpdateKeySingnatureMark(juce::ValueTree& mark, const juce::String& text) {
  if (text.isEmpty()) return false;
  static const std::pair<const char*, const char*> ENHARMONIC[] = {
      {"A#", "Bb"}, {"D#", "Eb"}, {"G#", "Ab"}, {"Dbm", "C#m"}, {"Gbm", "F#m"}, {"B#", "C"},
  };
  juce::String name = text;
  // No replacement name is itself listed as a spelling, so at most one substitution happens
  // although the loop runs on.
  for (const auto& [spelling, tableName] : ENHARMONIC) {
    if (name.equalsIgnoreCase(spelling)) name = tableName;
  }
  int mode = 0;
  int index = KEY_MAJOR.indexOf(name, true);
  // Minor names end in "m", so the tables share no name even when case is ignored. "Dbm" becomes
  // "C#m", misses the major table and is found at 11 in the minor one: mode 1, Fifths 4.
  if (index < 0) {
    mode = 1;
    index = KEY_MINOR.indexOf(name, true);
  }
  if (index < 0) return false;
  mark.setProperty(ATTRIBUTE_MODE, mode, nullptr);
  mark.setProperty(ATTRIBUTE_FIFTHS, index - FIFTHS_OFFSET, nullptr);
  return true;
}

bool UpdateDynamicsMark(juce::ValueTree& mark, const juce::String& text) {
  juce::String name = text;
  if (name.equalsIgnoreCase("ff ff")) name = "ffff";
  if (name.equalsIgnoreCase("pp pp")) name = "pppp";
  // The table position is the stored value: "ff ff" becomes "ffff" and is stored as 10.
  const int index = SUDDEN_DYNAMICS_TYPE_LIST.indexOf(name, true);
  if (index < 0) return false;
  mark.setProperty(ATTRIBUTE_VALUE, index, nullptr);
  return true;
}

}  // namespace MusicalSymbolUtilities
