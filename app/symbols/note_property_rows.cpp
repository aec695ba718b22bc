/*
 * Supplies the tables, pitch arithmetic and row layout for note editors and keeps no changing
 * state. The tables of ids and texts are matched by index with each other and with the arrays in
 * Rows, so a reordering must be made in all of them. A note number is split into step and octave
 * by SetPitch, joined again by NoteNumberOf, and serves as item id in the pitch list.
 */
#include "app/symbols/note_property_rows.h"

#include <algorithm>

#include "app/document/singer_editor_tags.h"
#include "app/document/singer_tags.h"
#include "app/wrapper/singer_utilities.h"

namespace NotePropertyRows {

const std::array<juce::Identifier, 5>& AttributeIds() {
  static const std::array<juce::Identifier, 5> ids = {ATTRIBUTE_ACCENT, ATTRIBUTE_STACCATO, ATTRIBUTE_BREATH,
                                                      ATTRIBUTE_SLUR_START, ATTRIBUTE_SLUR_STOP};
  return ids;
}

const std::array<const char*, 5>& AttributeTexts() {
  static const std::array<const char*, 5> texts = {"Accent", "Staccato", "Breath", "Slur start", "Slur end"};
  return texts;
}

const std::array<const char*, 6>& RowTexts() {
  static const std::array<const char*, 6> texts = {"Sound",   "Pitch",     "Lyric",
                                                   "Phoneme", "Attribute", "Singing Expression"};
  return texts;
}

juce::String PitchText(int noteNumber, int middleC) {
  return MUSICAL_SCALE_LIST[noteNumber % 12] + juce::String(noteNumber / 12 - middleC);
}

void FillPitchList(juce::ComboBox& box, int middleC) {
  for (int n = 103; n >= 4; --n) {
    box.addItem(PitchText(n, middleC), n);
    // The break follows each C, so the first column holds 103 to 96, the next 95 to 84, and the
    // last 11 to 4.
    if (n % 12 == 0) box.getRootMenu()->addColumnBreak();
  }
}

int NoteNumberOf(const juce::ValueTree& note) {
  // Step 9 in octave 5 gives 9 + 60 = 69. Missing properties read as 0.
  return static_cast<int>(note[ATTRIBUTE_PITCH_STEP]) + 12 * static_cast<int>(note[ATTRIBUTE_PITCH_OCTAVE]);
}

void SetPitch(juce::ValueTree& note, int noteNumber) {
  note.setProperty(ATTRIBUTE_PITCH_STEP, noteNumber % 12, nullptr);
  note.setProperty(ATTRIBUTE_PITCH_OCTAVE, noteNumber / 12, nullptr);
}

void StyleLyricField(juce::TextEditor& field) { field.setFont(juce::Font(15.0f)); }

void StylePhonemeField(juce::TextEditor& field) {
  field.setFont(juce::Font(15.0f));
  field.setInputRestrictions(0, SingerConstants::PHONEME_ALLOWED_CHARACTORS);
}

bool IsOffered(const std::vector<SpecialSymbolInformation>& symbols, const juce::String& label) {
  return std::any_of(symbols.begin(), symbols.end(),
                     [&](const SpecialSymbolInformation& symbol) { return symbol.name == label; });
}

juce::String DoReMiLyric(const DWSingerWrapper& wrapper, int clock, int noteNumber, bool followKey) {
  int offset = 0;
  bool major = true;
  const KeyTrack* keys = wrapper.GetScore().key_track_;
  if (followKey && keys != nullptr) {
    int index = -1;
    keys->GetEvent(clock, index);
    int mark_clock = 0;
    unsigned long mode = 0;
    int fifths = 0;
    if (index >= 0 && keys->GetKeySignature(index, mark_clock, mode, fifths)) {
      // Semitones that move the tonic onto a C. One sharp in major gives 5, and G, note 67,
      // becomes 72; no accidentals with mode 1 gives 3, and A, note 69, becomes 72.
      int m = 5 * fifths + (mode == 1 ? 3 : 0);
      // Whole octaves are added until the offset is not negative, because the sum is cast to an
      // unsigned type. One flat gives -5, then 7, and F, note 65, becomes 72.
      if (m < 0) m += 12 * ((-m + 11) / 12);
      offset = m;
      major = mode == 0;
    }
  }
  return SingerUtilities::GetMusicalScale(static_cast<std::uint64_t>(noteNumber + offset), major,
                                          wrapper.GetVoiceLanguage());
}

// Two toggles share a 25-pixel row: none gives 242, one 255, two 267, three 280.
int Height(int expressions) { return 230 + (25 * expressions + 25) / 2; }

namespace {

// `wanted` pixels from `y` down, or what is left of `height`.
int Room(int height, int y, int wanted) { return std::clamp(height - y, 0, wanted); }

}  // namespace

void LayOut(const Rows& rows, int width, int height) {
  const int full = std::max(width - 10, 0);
  const int field = std::max(width - 100, 0);
  const int right = std::max(width - 125, 0);
  rows.labels[0]->setBounds(5, 5, full, Room(height, 5, 20));
  juce::Component* fields[] = {rows.pitch, rows.lyric, rows.phoneme};
  for (int i = 0; i < 3; ++i) {
    const int y = 30 + 25 * i;
    rows.labels[static_cast<size_t>(i + 1)]->setBounds(10, y, 80, Room(height, y, 20));
    fields[i]->setBounds(90, y, field, Room(height, y, 20));
  }
  rows.labels[4]->setBounds(5, 110, full, Room(height, 110, 20));
  // In the order of AttributeIds: accent and staccato share a row, breath stands alone, and the
  // two slur ends share the last row.
  const juce::Rectangle<int> attributes[] = {
      {10, 135, 90, 20}, {120, 135, right, 20}, {10, 160, 90, 20}, {10, 185, 90, 20}, {120, 185, right, 20}};
  for (size_t i = 0; i < 5; ++i) {
    const juce::Rectangle<int> box = attributes[i];
    rows.attributes[i]->setBounds(box.withHeight(Room(height, box.getY(), box.getHeight())));
  }
  rows.labels[5]->setBounds(5, 210, full, Room(height, 210, 20));
  rows.labels[5]->setVisible(!rows.expressions.empty());
  for (size_t i = 0; i < rows.expressions.size(); ++i) {
    // Even entries go left and odd ones right, so entry 3 sits at x = 120, y = 260.
    const int y = 235 + 25 * static_cast<int>(i / 2);
    rows.expressions[i]->setBounds(i % 2 == 0 ? 10 : 120, y, 90, Room(height, y, 20));
  }
}

}  // namespace NotePropertyRows
