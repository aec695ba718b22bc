/*
 * Checks how MusicXmlWriter lays a score into a MusicXML document that was read beforehand,
 * instead of printing one of its own. WriteBack carries each case: the reader parses the input,
 * the writer takes the TemporalScore, and WriteXml merges the two with the help of the
 * ScoreConverter. In the merge test the output is parsed again and flattened by Tree into one-line
 * text, so the expectations describe element order and nesting rather than raw bytes. Settings
 * such as the clef have to be made on the writer before Run, because Run also prints.
 */
#include "engine/score/dw_music_xml_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_memory_stream.h"
#include "engine/foundation/dw_xml_parser.h"
#include "engine/lyrics/dw_score_converter.h"
#include "engine/score/dw_music_xml_reader.h"
#include "engine/score/dw_temporal_score.h"
#include "tests/engine/score/lyric_test_rows.h"
#include "tests/engine/score/score_notes.h"
#include "tests/support/dw_fake_streams.h"

namespace dwsinger2 {
namespace {

constexpr unsigned long QUARTER = 960;

// The breath flag is what the write-back turns into an up-bow mark in the note's notations.
ScoreNote Sung(const std::string& lyric, bool breath = false) {
  ScoreNote note = SungQuarter(lyric);
  note.SetBreathToNext(breath);
  return note;
}

// Wraps the measures in a complete document. Of its two supports elements, the one for new-system
// is expected to vanish in the write-back and the one for accidental to remain.
std::string Document(const std::string& measures) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<score-partwise version=\"2.0\"><identification><encoding><software>S</software>"
         "<supports attribute=\"new-system\" element=\"print\" type=\"yes\" value=\"yes\"/>"
         "<supports element=\"accidental\" type=\"yes\"/></encoding></identification>"
         "<part-list><score-part id=\"P1\"><part-name>V</part-name></score-part></part-list><part id=\"P1\">" +
         measures + "</part></score-partwise>\n";
}

// With divisions at 1 a duration of 1 is a quarter, so these four notes line up with the first 4 *
// 960 ticks of the score. Each sets up its own merge case: a matching lyric with a breath mark,
// empty notations without a lyric, two lyrics with a different text, and a rest.
const char* const FIRST_MEASURE =
    "<measure number=\"1\"><attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type>"
    "</time></attributes>"
    "<note><pitch><step>C</step><octave>4</octave></pitch><duration>1</duration>"
    "<notations><articulations><breath-mark/><accent/></articulations></notations>"
    "<lyric><syllabic>single</syllabic><text>ka</text></lyric></note>"
    "<note><pitch><step>D</step><octave>4</octave></pitch><duration>1</duration><notations/></note>"
    "<note><pitch><step>E</step><octave>4</octave></pitch><duration>1</duration>"
    "<lyric number=\"1\"><text>xo</text></lyric><lyric number=\"2\"><text>second</text></lyric></note>"
    "<note><rest/><duration>1</duration></note></measure>";

std::unique_ptr<XmlData> Parse(const std::string& text) {
  ConstMemoryStream stream(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  std::string encoding;
  return XmlParser().Read(stream, encoding, false);
}

// The element's tree: tag, "=text" when it has text, children in brackets.
std::string Tree(const XmlData& element) {
  // Attributes are left out, so elements that differ only in them look alike here and need a
  // GetAttribute check of their own.
  std::string text = element.GetTag();
  if (!element.GetText().empty()) text += "=" + element.GetText();
  if (element.GetChildren().empty()) return text;
  text += "[";
  for (size_t i = 0; i < element.GetChildren().size(); ++i) text += (i > 0 ? "," : "") + Tree(*element.GetChildren()[i]);
  return text + "]";
}

const XmlData& Child(const XmlData& parent, const std::string& tag, size_t n = 0) {
  for (const auto& child : parent.GetChildren()) {
    // The && skips n-- for other tags, so n counts matching children only. With tag "note" and n =
    // 2, two notes are passed and the third is returned.
    if (child->GetTag() == tag && n-- == 0) return *child;
  }
  throw std::runtime_error("no child " + tag);
}

struct WriteBack {
  WriteBack() : converter(std::vector<LanguageRow>{SplitLyricRow()}) {
    EXPECT_TRUE(converter.SetLanguages("ja_JP", "", Configuration()));
  }
  // Reads `document`, writes the score into the writer and prints the write-back.
  bool Run(const std::string& document, const TemporalScore& score, std::string& output) {
    ConstMemoryStream input(reinterpret_cast<const unsigned char*>(document.data()), document.size());
    EXPECT_TRUE(reader.ReadXml(input));
    writer << score;
    dwtest::ScriptedOutputStream out;
    WritableStrStream text(out);
    const bool result = writer.WriteXml(text, *reader.GetXmlData(), converter);
    // Assigned on failure too, so a caller can see what reached the stream before WriteXml gave
    // up.
    output = out.Written();
    return result;
  }
  ScoreConverter converter;
  MusicXmlReader reader;
  MusicXmlWriter writer;
};

// Eight quarters fill two 4/4 measures: ka, ta, mo, rest and a, i, u, rest. The read document has
// four notes in its first measure but one whole note in its second, so the first pairs up fully
// while the second leaves notes of the writer over.
TEST(MusicXmlWriteBackTest, LaysTheWritersLyricsBreathsAndClefIntoTheReadDocument) {
  TemporalScore score;
  score.AddNote(Sung("ka[k,a]"));
  score.AddNote(Sung("ta[t,a]", true));
  score.AddNote(Sung("mo[m,o]", true));
  score.AddNote(RestOf(QUARTER));
  score.AddNote(Sung("a"));
  score.AddNote(Sung("i"));
  score.AddNote(Sung("u"));
  score.AddNote(RestOf(QUARTER));
  const std::string read = Document(std::string(FIRST_MEASURE) +
                                    "<measure number=\"2\"><note><pitch><step>C</step><octave>4</octave></pitch>"
                                    "<duration>4</duration><lyric><text>a</text></lyric></note></measure>");
  WriteBack run;
  run.writer.SetClef(2);
  std::string output;
  ASSERT_TRUE(run.Run(read, score, output));
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test. The read text has no doctype; the writer supplies it.
  ASSERT_EQ(output.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE score-partwise", 0), 0u);
  const std::unique_ptr<XmlData> document = Parse(output);

  EXPECT_EQ(Tree(Child(*document, "identification")), "identification[encoding[software=S,supports]]");
  // The tree shows just the tag, so the attribute has to tell which of the two supports elements
  // survived.
  EXPECT_EQ(Child(Child(Child(*document, "identification"), "encoding"), "supports").GetAttribute("element"),
            "accidental");
  const XmlData& part = Child(*document, "part");
  const XmlData& first = Child(part, "measure");
  EXPECT_EQ(Tree(Child(first, "attributes")),
            "attributes[divisions=1,time[beats=4,beat-type=4],clef[sign=F,line=0]]");
  const std::string notes[] = {
      // Breath mark gone, the writer's markup taken.
      "note[pitch[step=C,octave=4],duration=1,notations[articulations[accent]],lyric[syllabic=single,text=ka[k,a]]]",
      // No lyric: a copy of the writer's; an empty notations receives no up-bow.
      "note[pitch[step=D,octave=4],duration=1,notations,lyric[syllabic=single,text=ta[t,a]]]",
      // A different text stays; the writer's notations are copied; the first lyric goes last.
      "note[pitch[step=E,octave=4],duration=1,lyric[text=second],notations[technical[up-bow]],lyric[text=xo]]",
      "note[rest,duration=1]",
  };
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(Tree(Child(first, "note", i)), notes[i]);
  // Number 2 proves that the second lyric kept its place while the first moved behind the
  // notations.
  EXPECT_EQ(Child(Child(first, "note", 2), "lyric", 0).GetAttribute("number"), "2");

  // The writer's measure holds more notes: each of the two pairing walks (lyrics, then up-bows)
  // copies the first note still without a partner and goes no further.
  const XmlData& second = Child(part, "measure", 1);
  // The one read note pairs with "a"; the lyric walk then copies "i" and the up-bow walk copies
  // "u", giving 1 + 2 children. The writer's closing rest is not reached.
  ASSERT_EQ(second.GetChildren().size(), 3u) << Tree(second);
  EXPECT_EQ(Tree(Child(Child(second, "note", 1), "lyric")), "lyric[syllabic=single,text=i]");
  EXPECT_EQ(Tree(Child(Child(second, "note", 2), "lyric")), "lyric[syllabic=single,text=u]");
}

// A different text in the middle of the document is kept, as "xo" is above, but one on the last
// lyric makes WriteXml return false with nothing sent to the stream.
TEST(MusicXmlWriteBackTest, DisagreeingLastLyricWritesNothing) {
  TemporalScore score;
  ScoreNote whole = Sung("ka[k,a]");
  // Four quarters equal the read duration of 4 at divisions 1, which leaves the lyric as the
  // disagreement under test.
  whole.SetDuration(4 * QUARTER);
  score.AddNote(whole);
  const std::string read = Document(
      "<measure number=\"1\"><attributes><divisions>1</divisions></attributes>"
      "<note><pitch><step>C</step><octave>4</octave></pitch><duration>4</duration>"
      "<lyric><text>ko</text></lyric></note></measure>");
  WriteBack run;
  // A non-empty start value shows that Run replaced it with the empty stream content.
  std::string output = "untouched";
  EXPECT_FALSE(run.Run(read, score, output));
  EXPECT_EQ(output, "");
}

}  // namespace
}  // namespace dwsinger2
