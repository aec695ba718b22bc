/*
 * Checks the document MusicXmlWriter builds from notes and marks, both as an element tree and as
 * printed text. Tests feed the writer in score order, because each call works on the time
 * signature, key and measure position left by the calls before it. Measures and Summary then
 * reduce the tree to short strings that are compared with hand-worked ones, while Print yields the
 * bytes for checks on the declaration, escaping and layout. Later tests send those bytes through
 * MusicXmlReader or xmllint to show that other code can read them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/score/dw_music_xml_reader.h"
#include "engine/score/dw_music_xml_writer.h"
#include "tests/engine/score/score_event_log.h"
#include "tests/support/dw_fake_streams.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsinger2 {
namespace {

// Every call uses a new stream, so one writer can be printed repeatedly, for instance before and
// after a change of clef.
std::string Print(const MusicXmlWriter& writer) {
  dwtest::ScriptedOutputStream out;
  WritableStrStream text(out);
  EXPECT_TRUE(writer.WriteXml(text));
  return out.Written();
}

// The defaults give a sung C4 with the lyric "la". SetRest(false) is needed because a new
// ScoreNote is a rest, which Rest() below relies on.
ScoreNote Sung(unsigned long ticks, const std::string& lyric = "la",
               const ScoreSyllabic& syllabic = ScoreSyllabic::SINGLE, const ScorePitch& pitch = ScorePitch()) {
  ScoreNote note;
  note.SetRest(false);
  note.SetDuration(ticks);
  note.SetPitch(pitch);
  note.SetLyric(lyric);
  note.SetSyllabic(syllabic);
  return note;
}

ScoreNote Rest(unsigned long ticks, const std::string& lyric = "") {
  ScoreNote note;
  note.SetDuration(ticks);
  note.SetLyric(lyric);
  return note;
}

// Returns the first match, still owned by the parent, or null. Callers that dereference the result
// at once count on the element being there.
const XmlData* FindChild(const XmlData& parent, const std::string& tag) {
  for (const auto& child : parent.GetChildren()) {
    if (child->GetTag() == tag) return child.get();
  }
  return nullptr;
}

const XmlData& Part(const MusicXmlWriter& writer) { return *FindChild(*writer.GetXmlData(), "part"); }

// One line per written note: "C#4 960 quarter. 3:2 tie-start tied-start slur-stop up-bow accent lyric=begin:la".
std::string Summary(const XmlData& note) {
  // Words follow the order of the child elements, so a summary also pins that order: a tied
  // quarter reads "C4 960 tie-start quarter tied-start", with tie ahead of type and tied later,
  // inside the notations.
  std::string out;
  for (const auto& child : note.GetChildren()) {
    const std::string& tag = child->GetTag();
    if (tag == "rest") {
      out += "rest";
    } else if (tag == "pitch") {
      out += FindChild(*child, "step")->GetText();
      // An alter of 1 becomes a sharp and other values a flat; a natural note has no alter element
      // and gets no sign.
      if (const XmlData* alter = FindChild(*child, "alter")) out += alter->GetText() == "1" ? "#" : "b";
      out += FindChild(*child, "octave")->GetText();
    } else if (tag == "duration" || tag == "type") {
      out += " " + child->GetText();
    } else if (tag == "dot") {
      out += ".";
    } else if (tag == "time-modification") {
      out += " " + FindChild(*child, "actual-notes")->GetText() + ":" + FindChild(*child, "normal-notes")->GetText();
    } else if (tag == "tie") {
      out += " tie-" + child->GetAttribute("type");
    } else if (tag == "notations") {
      for (const auto& mark : child->GetChildren()) {
        // Marks such as tied and slur carry a type attribute. Those without one are treated as
        // containers, and only the names of their children are printed, such as up-bow or accent.
        if (!mark->GetAttribute("type").empty()) {
          out += " " + mark->GetTag() + "-" + mark->GetAttribute("type");
        } else {
          for (const auto& inner : mark->GetChildren()) out += " " + inner->GetTag();
        }
      }
    } else if (tag == "lyric") {
      const XmlData* syllabic = FindChild(*child, "syllabic");
      const XmlData* text = FindChild(*child, "text");
      // Rest lyrics have no syllabic and so no prefix. The later pieces of a split note have a
      // syllabic but empty text, which gives "lyric=end:".
      out += " lyric=" + (syllabic ? syllabic->GetText() + ":" : std::string()) + text->GetText();
      if (!text->GetAttribute("xml:lang").empty()) out += "@" + text->GetAttribute("xml:lang");
    }
  }
  return out;
}

// The summaries of the notes of each measure.
std::vector<std::vector<std::string>> Measures(const MusicXmlWriter& writer) {
  std::vector<std::vector<std::string>> measures;
  for (const auto& measure : Part(writer).GetChildren()) {
    // Added before looking at the children, so a measure without notes still takes its place in
    // the list.
    measures.emplace_back();
    for (const auto& child : measure->GetChildren()) {
      if (child->GetTag() == "note") measures.back().push_back(Summary(*child));
    }
  }
  return measures;
}

// The one note of a writer that received `note` after `beat`.
std::string WrittenAlone(const ScoreNote& note, const ScoreBeat& beat = ScoreBeat(4, 1)) {
  // The default 4/1 measure holds 4 * 3840 = 15360 ticks, so even the longest length tested, 7680,
  // is not cut at a bar line.
  MusicXmlWriter writer;
  writer.AddBeatMark(beat);
  writer.AddNote(note);
  const auto measures = Measures(writer);
  return measures.size() == 1 && measures[0].size() == 1 ? measures[0][0] : "not one note";
}

// The notes add up to 960 + 2880 = 3840 ticks, exactly one 4/4 measure, so no second one opens.
// The tempo shows up twice, as a sound of the measure and within a direction, and time and key
// each get an attributes element apart from the one with the divisions.
TEST(MusicXmlWriter, PrintsTheWorkedDocumentByteForByte) {
  MusicXmlWriter writer;
  writer.AddTempoMark(120);
  writer.AddBeatMark(ScoreBeat(4, 4));
  writer.AddKeyMark(ScoreKey());
  writer.AddNote(Sung(960, "la", ScoreSyllabic::SINGLE, ScorePitch(0, 4, 0)));
  writer.AddNote(Rest(2880));
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 2.0 Partwise//EN\"\n"
      "                                \"http://www.musicxml.org/dtds/partwise.dtd\">\n"
      "<score-partwise version=\"2.0\">\n"
      "<identification>\n<encoding>\n<software>Varnel</software>\n</encoding>\n</identification>\n"
      "<part-list>\n<score-part id=\"P1\">\n<part-name>MusicXML Part</part-name>\n</score-part>\n</part-list>\n"
      "<part id=\"P1\">\n"
      "<measure number=\"1\">\n"
      "<attributes>\n<divisions>960</divisions>\n</attributes>\n"
      "<sound tempo=\"120\" />\n"
      "<direction>\n<direction-type>\n<metronome>\n<beat-unit>quarter</beat-unit>\n<per-minute>120</per-minute>\n"
      "</metronome>\n</direction-type>\n<sound tempo=\"120\" />\n</direction>\n"
      "<attributes>\n<time>\n<beats>4</beats>\n<beat-type>4</beat-type>\n</time>\n</attributes>\n"
      "<attributes>\n<key>\n<fifths>0</fifths>\n<mode>major</mode>\n</key>\n</attributes>\n"
      "<note>\n<pitch>\n<step>C</step>\n<octave>4</octave>\n</pitch>\n<duration>960</duration>\n"
      "<type>quarter</type>\n<lyric>\n<syllabic>single</syllabic>\n<text>la</text>\n</lyric>\n</note>\n"
      "<note>\n<rest />\n<duration>2880</duration>\n<type>half</type>\n<dot />\n</note>\n"
      "</measure>\n"
      "</part>\n"
      "</score-partwise>\n";
  EXPECT_EQ(Print(writer), expected);
}

TEST(MusicXmlWriter, HandsEachPieceToTheStreamInOrder) {
  MusicXmlWriter writer;
  dwtest::ScriptedOutputStream out;
  WritableStrStream text(out);
  ASSERT_TRUE(writer.WriteXml(text));
  // Declaration start, encoding, declaration end, two doctype lines and the document.
  EXPECT_EQ(out.Calls(), 6u);
  // With no note or mark added the part has no measure and prints as a self-closed element.
  EXPECT_NE(out.Written().find("<part id=\"P1\" />\n</score-partwise>\n"), std::string::npos);
}

// Without a beat mark the measure is 4/4, or 3840 ticks. In the first case 960 + 1920 leaves room
// for 960, so the last 1920 is cut into two tied halves. Lyric text stays on the first piece and
// the syllabic is spread over the pieces: single becomes begin, middle, end, while an end syllable
// becomes middle, end.
TEST(MusicXmlWriter, SplitsNotesAtBarLinesIntoTiedPieces) {
  // A length of 5760 covers one and a half measures, so the flag has to settle on one of two
  // pieces, 3840 and 1920. The slurred note below works the same way.
  auto breath = [] {
    ScoreNote note = Sung(5760);
    note.SetBreathToNext(true);
    return note;
  };
  auto slurred = [] {
    ScoreNote note = Sung(5760);
    note.SetSlurStart(true);
    return note;
  };
  struct Case {
    const char* name;
    std::vector<ScoreNote> notes;
    std::vector<std::vector<std::string>> expected;
  };
  const Case cases[] = {
      {"quarter, half, quarter tied over",
       {Sung(960), Sung(1920), Sung(1920)},
       {{"C4 960 quarter lyric=single:la", "C4 1920 half lyric=single:la",
         "C4 960 tie-start quarter tied-start lyric=begin:la"},
        {"C4 960 tie-stop quarter tied-stop lyric=end:"}}},
      {"whole tied to half", {Sung(5760)},
       {{"C4 3840 tie-start whole tied-start lyric=begin:la"}, {"C4 1920 tie-stop half tied-stop lyric=end:"}}},
      {"three pieces", {Sung(9600)},
       {{"C4 3840 tie-start whole tied-start lyric=begin:la"},
        {"C4 3840 tie-stop tie-start whole tied-stop tied-start lyric=middle:"},
        {"C4 1920 tie-stop half tied-stop lyric=end:"}}},
      {"end syllable split", {Sung(960, "a", ScoreSyllabic::BEGIN), Sung(5760, "men", ScoreSyllabic::END)},
       {{"C4 960 quarter lyric=begin:a", "C4 2880 tie-start half. tied-start lyric=middle:men"},
        {"C4 2880 tie-stop half. tied-stop lyric=end:"}}},
      {"breath only on the last piece", {breath()},
       {{"C4 3840 tie-start whole tied-start lyric=begin:la"}, {"C4 1920 tie-stop half tied-stop up-bow lyric=end:"}}},
      {"slur starts on the last piece", {slurred()},
       {{"C4 3840 tie-start whole tied-start lyric=begin:la"},
        {"C4 1920 tie-stop half tied-stop slur-start lyric=end:"}}},
      {"rests split without ties", {Rest(4800)}, {{"rest 3840"}, {"rest 960 quarter"}}},
      {"zero-length note is not written", {Sung(0), Sung(3840)}, {{"C4 3840 whole lyric=single:la"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MusicXmlWriter writer;
    for (const ScoreNote& note : c.notes) writer.AddNote(note);
    EXPECT_EQ(Measures(writer), c.expected);
  }
}

TEST(MusicXmlWriter, ChoosesNoteTypeDotsAndTripletsFromTheLength) {
  struct Case {
    unsigned long ticks;
    const char* expected;
  };
  // Exact fits come from the quarter of 960: 1440 is 1.5 times it, 1680 is 1.75 times and 640 is
  // two thirds. Other lengths get a nearby type while the duration keeps the true ticks: 1200
  // becomes a triplet half (1280) and 900 a double-dotted eighth (840). At the ends, 7680 stays at
  // the double-dotted whole of 6720, and 1 at the 256th of 15.
  const Case cases[] = {
      {960, "C4 960 quarter"},      {1000, "C4 1000 quarter"},    {1440, "C4 1440 quarter."},
      {1680, "C4 1680 quarter.."},  {640, "C4 640 quarter 3:2"}, {320, "C4 320 eighth 3:2"},
      {2880, "C4 2880 half."},      {900, "C4 900 eighth.."},    {3840, "C4 3840 whole"},
      {7680, "C4 7680 whole.."},    {15, "C4 15 256th"},          {1, "C4 1 256th"},
      {1920 + 960, "C4 2880 half."}, {480, "C4 480 eighth"},     {1200, "C4 1200 half 3:2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ticks);
    // A sung note gets a lyric element even when its text is empty, hence the bare "single:" on
    // every case.
    EXPECT_EQ(WrittenAlone(Sung(c.ticks, "")), std::string(c.expected) + " lyric=single:");
  }
  EXPECT_EQ(WrittenAlone(Rest(2880), ScoreBeat(3, 4)), "rest 2880");  // a whole-measure rest has no type
  // A 3/2 measure holds 5760 ticks, so this rest does not fill it and keeps its type.
  EXPECT_EQ(WrittenAlone(Rest(3840), ScoreBeat(3, 2)), "rest 3840 whole");
}

TEST(MusicXmlWriter, SpellsBlackKeysByTheKey) {
  struct Case {
    const char* name;
    ScorePitch pitch;
    int fifths;
    const char* expected;
  };
  // The first two pitch arguments are the semitone above C and the octave, so (10, 3) is A#3 or
  // Bb3. Flats are expected for negative fifths, sharps for zero and above, and white keys get no
  // sign in either case.
  const Case cases[] = {
      {"Db4 in C major", ScorePitch(1, 4, 0), 0, "C#4"},
      {"Db4 with one flat", ScorePitch(1, 4, 0), -1, "Db4"},
      {"Bb3 in G major", ScorePitch(10, 3, 0), 1, "A#3"},
      {"Gb5 with three flats", ScorePitch(6, 5, 0), -3, "Gb5"},
      {"E4 stays natural", ScorePitch(4, 4, 0), -3, "E4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MusicXmlWriter writer;
    writer.AddKeyMark(ScoreKey(ScoreMode::MAJOR, c.fifths));
    writer.AddNote(Sung(3840, "", ScoreSyllabic::SINGLE, c.pitch));
    EXPECT_EQ(Measures(writer).at(0).at(0), std::string(c.expected) + " 3840 whole lyric=single:");
  }
}

TEST(MusicXmlWriter, PrintsTempoAsIntegerOrWithThirteenDecimals) {
  struct Case {
    double tempo;
    const char* expected;
  };
  // A whole number within int range prints without decimals; anything else gets thirteen. The size
  // has to be checked before the conversion, since turning a double that int cannot hold into an
  // int is undefined behaviour.
  const Case cases[] = {
      {120, "120"},
      {92.5, "92.5000000000000"},
      {-30, "-30"},
      {3e9, "3000000000.0000000000000"},  // beyond int: never converted
      {-3e9, "-3000000000.0000000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    MusicXmlWriter writer;
    writer.AddTempoMark(c.tempo);
    const XmlData& measure = *Part(writer).GetChildren().at(0);
    // The tempo is written in more than one place, so both the attribute and the per-minute text
    // are compared.
    EXPECT_EQ(FindChild(measure, "sound")->GetAttribute("tempo"), c.expected);
    const std::string printed = Print(writer);
    EXPECT_NE(printed.find(std::string("<per-minute>") + c.expected + "</per-minute>"), std::string::npos);
  }
}

TEST(MusicXmlWriter, WritesKeyDynamicsAndWedgeMarks) {
  MusicXmlWriter writer;
  writer.AddKeyMark(ScoreKey(ScoreMode::MINOR, -3));
  writer.AddDynamicsMark(ScoreDynamics::P);
  // A default ScoreDynamics has no element name of its own and is written as other-dynamics.
  writer.AddDynamicsMark(ScoreDynamics());
  writer.StartCrescendo();
  writer.StopCrescendo();
  writer.StartDiminuendo();
  writer.StopDiminuendo();
  const std::string printed = Print(writer);
  // Only the opening wedges are matched by text; the two stops are covered by the child count at
  // the end.
  for (const char* expected :
       {"<key>\n<fifths>-3</fifths>\n<mode>minor</mode>\n</key>", "<dynamics>\n<p />\n</dynamics>",
        "<dynamics>\n<other-dynamics />\n</dynamics>",
        "<direction-type>\n<wedge type=\"crescendo\" />\n</direction-type>",
        "<direction-type>\n<wedge type=\"diminuendo\" />\n</direction-type>"}) {
    EXPECT_NE(printed.find(expected), std::string::npos) << expected;
  }
  EXPECT_EQ(Part(writer).GetChildren().at(0)->GetChildren().size(), 8u);  // divisions, key, 2 dynamics, 4 wedges
}

// The first note fills half of a 4/4 measure. Under 3/4 that half becomes 1440 of 2880 ticks, so
// the next 1440 closes the measure and the 2880 note starts a new one uncut. With the position
// left at 1920 only 960 ticks would remain and both later notes would be split.
TEST(MusicXmlWriter, RescalesThePositionWhenTheTimeChangesMidMeasure) {
  MusicXmlWriter writer;
  writer.AddNote(Sung(1920));
  writer.AddBeatMark(ScoreBeat(3, 4));
  writer.AddNote(Sung(1440));
  writer.AddNote(Sung(2880));
  const auto measures = Measures(writer);
  ASSERT_EQ(measures.size(), 2u);
  EXPECT_EQ(measures[0], (std::vector<std::string>{"C4 1920 half lyric=single:la", "C4 1440 quarter. lyric=single:la"}));
  EXPECT_EQ(measures[1], std::vector<std::string>{"C4 2880 half. lyric=single:la"});
  // The attributes element found first is still the one that opened the measure; the later beat
  // mark does not displace it.
  EXPECT_EQ(FindChild(*Part(writer).GetChildren()[0], "attributes")->GetChildren()[0]->GetTag(), "divisions");
}

TEST(MusicXmlWriter, RefusesATimeSignatureOfZeroTicks) {
  MusicXmlWriter writer;
  // In whole ticks 3840 / 4096 is 0, and a measure without length could never take a note. The
  // refusal has to come before any change: no measure is opened and 4/4 stays in force.
  EXPECT_THROW(writer.AddBeatMark(ScoreBeat(1, 4096)), std::invalid_argument);
  EXPECT_TRUE(Part(writer).GetChildren().empty());
  writer.AddNote(Sung(3840));  // still in 4/4
  EXPECT_EQ(Measures(writer), (std::vector<std::vector<std::string>>{{"C4 3840 whole lyric=single:la"}}));
}

// The second note is marked as a single syllable but is written as middle, because the word begun
// by the first is still open. Rest lyrics lose their bracketed part, so "ah[a]" becomes "ah", and
// "[a,b]" leaves nothing and gets no lyric element. The five notes add up to 3840 ticks, one full
// measure.
TEST(MusicXmlWriter, ContinuesWordsAndWritesRestLyricsWithoutMarkup) {
  ScoreNote japanese = Rest(960, "ah[a]");
  japanese.SetLanguage(AnalysisLanguage::JAPANESE);
  MusicXmlWriter writer;
  writer.AddNote(Sung(960, "sing", ScoreSyllabic::BEGIN));
  writer.AddNote(Sung(960, "ing", ScoreSyllabic::SINGLE));
  writer.AddNote(Rest(480, ""));
  writer.AddNote(Rest(480, "[a,b]"));
  writer.AddNote(japanese);
  EXPECT_EQ(Measures(writer), (std::vector<std::vector<std::string>>{
                                  {"C4 960 quarter lyric=begin:sing", "C4 960 quarter lyric=middle:ing",
                                   "rest 480 eighth", "rest 480 eighth", "rest 960 quarter lyric=ah@ja-JP"}}));
}

// The marks come out in the writer's fixed order, up-bow before accent and staccato, although the
// breath is set after both.
TEST(MusicXmlWriter, WritesArticulationsOnNotesAndRests) {
  ScoreNote note = Sung(1920);
  note.SetAccent(true);
  note.SetStaccato(true);
  note.SetBreathToNext(true);
  note.SetSlurStart(true);
  note.SetSlurStop(true);  // both: no slur written
  ScoreNote rest = Rest(1920);
  rest.SetStaccato(true);
  rest.SetTieStart(true);  // rests carry no ties
  MusicXmlWriter writer;
  writer.AddNote(note);
  writer.AddNote(rest);
  EXPECT_EQ(Measures(writer), (std::vector<std::vector<std::string>>{
                                  {"C4 1920 half up-bow accent staccato lyric=single:la", "rest 1920 half staccato"}}));
}

TEST(MusicXmlWriter, SetsTheClefOfTheFirstMeasure) {
  MusicXmlWriter writer;
  // EXPECT_THROW checks only the type, so the inner catch compares the message and rethrows for
  // the outer check to see.
  EXPECT_THROW(
      {
        try {
          writer.SetClef(4);
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "Invalid clef");
          throw;
        }
      },
      std::runtime_error);
  writer.AddNote(Sung(3840));
  // The first measure already exists here, so the clef has to be added to its attributes, behind
  // the divisions.
  writer.SetClef(2);
  EXPECT_NE(Print(writer).find("<attributes>\n<divisions>960</divisions>\n<clef>\n<sign>F</sign>\n<line>0</line>\n"
                               "</clef>\n</attributes>\n"),
            std::string::npos);
  writer.SetClef(1);
  const std::string printed = Print(writer);
  EXPECT_NE(printed.find("<sign>G</sign>"), std::string::npos);
  // A second SetClef replaces the clef instead of adding another.
  EXPECT_EQ(printed.find("<sign>F</sign>"), std::string::npos);
}

TEST(MusicXmlWriter, ClearStartsANewDocumentKeepingEncodingAndClef) {
  MusicXmlWriter writer;
  writer.SetEncoding("Shift_JIS");
  // The 3/4 time and the 960 ticks leave both the measure length and the position changed. If
  // either outlived clear(), the 3840 note would be split, for example into 2880 + 960.
  writer.AddBeatMark(ScoreBeat(3, 4));
  writer.AddNote(Sung(960));
  writer.clear();
  EXPECT_TRUE(Part(writer).GetChildren().empty());
  writer.AddNote(Sung(3840));  // 4/4 again, measure 1 again
  EXPECT_EQ(Part(writer).GetChildren()[0]->GetAttribute("number"), "1");
  EXPECT_EQ(Measures(writer), (std::vector<std::vector<std::string>>{{"C4 3840 whole lyric=single:la"}}));
  EXPECT_EQ(Print(writer).rfind("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n", 0), 0u);
}

TEST(MusicXmlWriter, FixMeasureAndAddXmlDataOpenMeasuresOnDemand) {
  MusicXmlWriter writer;
  writer.AddNote(Sung(960));
  // Ends the measure although only 960 of its 3840 ticks are used. The next addition, here a plain
  // XML element, opens measure 2, and the note after it joins that same measure.
  writer.FixMeasure();
  writer.AddXmlData(std::make_unique<XmlData>("print", ""));
  writer.AddNote(Sung(3840));
  ASSERT_EQ(Part(writer).GetChildren().size(), 2u);
  const XmlData& second = *Part(writer).GetChildren()[1];
  EXPECT_EQ(second.GetAttribute("number"), "2");
  // Being the first child, print also shows that measure 2 does not open with divisions as measure
  // 1 does.
  EXPECT_EQ(second.GetChildren()[0]->GetTag(), "print");
}

TEST(MusicXmlWriter, DeclaresUtf8ForAUtf16Source) {
  MusicXmlWriter writer;
  // The declaration names utf-8 in its place, whereas other names, such as Shift_JIS above, are
  // passed through.
  writer.SetEncoding("utf-16");
  EXPECT_EQ(Print(writer).rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n", 0), 0u);
}

TEST(MusicXmlWriter, ReportsAStreamThatTakesFewerBytesThanWritten) {
  MusicXmlWriter writer;
  writer.AddNote(Sung(3840));
  const std::string whole = Print(writer);

  dwtest::ScriptedOutputStream slow;
  // A stream may take only part of a write. The rest has to be offered again until all is through,
  // so seven bytes at a time must still give the whole text.
  slow.MaxPerWrite(7);
  WritableStrStream slow_text(slow);
  EXPECT_TRUE(writer.WriteXml(slow_text));
  EXPECT_EQ(slow.Written(), whole);

  // The limits stop the output at different points: before the first byte, inside the declaration,
  // in the doctype, and just short of the final newline. In each case the failure is reported and
  // the stream holds an exact prefix of the document.
  for (unsigned long accepted : {0ul, 10ul, 100ul, static_cast<unsigned long>(whole.size() - 1)}) {
    SCOPED_TRACE(accepted);
    dwtest::ScriptedOutputStream full;
    full.AcceptTotal(accepted);
    WritableStrStream text(full);
    EXPECT_FALSE(writer.WriteXml(text));
    EXPECT_FALSE(text.IsGood());
    EXPECT_EQ(full.Written(), whole.substr(0, accepted));
  }
}

TEST(MusicXmlWriter, EscapedLyricsReadBackEqual) {
  // Holds all five characters that XML escapes. It is sent on a sung note and on a rest, since
  // rest lyrics are handled differently when written.
  const std::string lyric = "rock & roll <3 \"quoted\" it's > all";
  MusicXmlWriter writer;
  writer.AddNote(Sung(3840, lyric));
  writer.AddNote(Rest(3840, lyric));
  MusicXmlReader reader;
  dwtest::ScriptedInputStream in(Print(writer));
  ASSERT_TRUE(reader.ReadXml(in));
  ScoreEventLog log;
  reader.Write(log);
  ASSERT_EQ(log.notes.size(), 2u);
  EXPECT_EQ(log.notes[0].GetLyric(), lyric);
  EXPECT_EQ(log.notes[1].GetLyric(), lyric);
}

// Seven quarters run past the first 4/4 measure without any being cut, so written and read notes
// match by index. The last note must come back as UNKNOWN and not take over the Korean of the note
// before it.
TEST(MusicXmlWriter, MixedLanguageSongReadsBackWithEveryNotesLanguage) {
  struct Written { const char* lyric; ScoreSyllabic syllabic; AnalysisLanguage language; bool rest; };
  const Written song[] = {
      {"sa", ScoreSyllabic::BEGIN, AnalysisLanguage::JAPANESE, false},
      {"ku", ScoreSyllabic::END, AnalysisLanguage::JAPANESE, false},
      {"love", ScoreSyllabic::SINGLE, AnalysisLanguage::ENGLISH, false},
      {"ah", ScoreSyllabic::SINGLE, AnalysisLanguage::ENGLISH, true},
      {"sa", ScoreSyllabic::BEGIN, AnalysisLanguage::KOREAN, false},
      {"rang", ScoreSyllabic::END, AnalysisLanguage::KOREAN, false},
      {"la", ScoreSyllabic::SINGLE, AnalysisLanguage::UNKNOWN, false},
  };
  MusicXmlWriter writer;
  for (const Written& w : song) {
    ScoreNote note = w.rest ? Rest(960, w.lyric) : Sung(960, w.lyric, w.syllabic);
    note.SetLanguage(w.language);
    writer.AddNote(note);
  }
  MusicXmlReader reader;
  dwtest::ScriptedInputStream in(Print(writer));
  ASSERT_TRUE(reader.ReadXml(in));
  ScoreEventLog log;
  reader.Write(log);
  // The reader may deliver further notes after the song; only the first seven are compared.
  ASSERT_GE(log.notes.size(), std::size(song));
  for (size_t i = 0; i < std::size(song); ++i) {
    SCOPED_TRACE(song[i].lyric);
    const ScoreNote& read = log.notes[i];
    EXPECT_EQ(read.IsRest(), song[i].rest);
    EXPECT_EQ(read.GetLyric(), song[i].lyric);
    EXPECT_EQ(read.GetLanguage(), song[i].language);
    // Rests are written without a syllabic, so there is nothing to compare for them.
    if (!song[i].rest) {
      EXPECT_EQ(read.GetSyllabic(), song[i].syllabic);
    }
  }
}

TEST(MusicXmlWriter, OutputIsWellFormedForXmllint) {
  if (std::system("command -v xmllint >/dev/null 2>&1") != 0) GTEST_SKIP() << "xmllint is not installed";
  ScoreNote rest = Rest(1440, "a<b & \"c\"");
  rest.SetLanguage(AnalysisLanguage::KOREAN);
  // A 6/8 measure holds 2880 ticks, and the 640 note before this one leaves 2240. The 5000 is
  // therefore cut into 2240 + 2760, which puts ties and an empty continuation lyric into the
  // checked output.
  ScoreNote tied = Sung(5000, "x & y", ScoreSyllabic::BEGIN, ScorePitch(3, 5, 0));
  tied.SetAccent(true);
  tied.SetBreathToNext(true);
  MusicXmlWriter writer;
  writer.SetEncoding("UTF-8");
  writer.AddTempoMark(92.5);
  writer.AddBeatMark(ScoreBeat(6, 8));
  writer.AddKeyMark(ScoreKey(ScoreMode::MINOR, -2));
  writer.AddDynamicsMark(ScoreDynamics::FF);
  writer.StartCrescendo();
  writer.AddNote(Sung(640, "<lyric>", ScoreSyllabic::SINGLE, ScorePitch(1, 4, 0)));
  writer.AddNote(tied);
  writer.StopCrescendo();
  writer.AddNote(rest);
  writer.SetClef(3);
  const dwtest::TempDir dir;
  const std::string path = dir.Write("out.musicxml", Print(writer));
  // The --nonet option keeps xmllint from fetching the DTD named in the doctype, so this tests
  // well-formedness without a network.
  EXPECT_EQ(std::system(("xmllint --noout --nonet '" + path + "'").c_str()), 0);
}

}  // namespace
}  // namespace dwsinger2
