#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/wrapper/music_xml_parts.h"
#include "tests/app/wrapper/score_items.h"

namespace {

// The key mark and notes of a one-part score of one measure in 4/4 at one division a quarter: `attributes` after
// the divisions, then the written notes.
std::vector<std::string> SoundingItems(const std::string& attributes, const std::string& pitches) {
  const std::string text =
      "<score-partwise><part-list><score-part id=\"P1\"><part-name>Horn</part-name></score-part></part-list>"
      "<part id=\"P1\"><measure number=\"1\"><note><rest/><duration>4</duration></note></measure>"
      "<measure number=\"2\"><attributes><divisions>1</divisions><key><fifths>2</fifths></key>" +
      attributes + "</attributes>" + pitches + "</measure></part></score-partwise>";
  juce::MemoryBlock bytes(text.data(), text.size());
  std::vector<MusicXmlParts::Part> parts;
  EXPECT_EQ(MusicXmlParts::ReadBytes(bytes, parts), "");
  if (parts.size() != 1) return {};
  dwtest::ScoreItems items;
  parts.front().score->CopyTo(items);
  std::vector<std::string> sung;
  for (const std::string& item : items.items) {
    if (item.rfind("key", 0) == 0 || item.rfind("note", 0) == 0) sung.push_back(item);
  }
  return sung;
}

std::string WrittenNote(const std::string& step, int alter, int octave) {
  return "<note><pitch><step>" + step + "</step>" + (alter != 0 ? "<alter>" + std::to_string(alter) + "</alter>" : "") +
         "<octave>" + std::to_string(octave) + "</octave></pitch><duration>1</duration></note>";
}

TEST(MusicXmlParts, ATransposingPartSoundsAtConcertPitch) {
  // Written D4 = 50 (the song's numbering, C4 = 48), F#4 = 54 and C5 = 60, then a quarter rest; key D major.
  const std::string written = WrittenNote("D", 0, 4) + WrittenNote("F", 1, 4) + WrittenNote("C", 0, 5) +
                              "<note><rest/><duration>1</duration></note>";
  struct Case {
    const char* name;
    std::string transpose;
    std::vector<std::string> sung;
  };
  const Case cases[] = {
      {"not transposing", "", {"key 2", "note 960 50", "note 960 54", "note 960 60"}},
      {"B-flat clarinet", "<transpose><diatonic>-1</diatonic><chromatic>-2</chromatic></transpose>",
       {"key 0", "note 960 48", "note 960 52", "note 960 58"}},
      {"tenor saxophone, an octave below",
       "<transpose><diatonic>-1</diatonic><chromatic>-2</chromatic><octave-change>-1</octave-change></transpose>",
       {"key 0", "note 960 36", "note 960 40", "note 960 46"}},
      {"E-flat alto saxophone", "<transpose><diatonic>-5</diatonic><chromatic>-9</chromatic></transpose>",
       {"key -1", "note 960 41", "note 960 45", "note 960 51"}},
      {"chromatic only", "<transpose><chromatic>-3</chromatic></transpose>",
       {"key 5", "note 960 47", "note 960 51", "note 960 57"}},
      {"piccolo, written an octave low", "<transpose><chromatic>0</chromatic><octave-change>1</octave-change></transpose>",
       {"key 2", "note 960 62", "note 960 66", "note 960 72"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SoundingItems(c.transpose, written), c.sung);
  }
}

}  // namespace
