/*
 * Writes small voice files in memory, loads them through HmmVoice and checks the streams, models,
 * options and modifications that come out. Variants of one basic voice cover plain and enciphered
 * files, header-only loads, damaged heads and the stream form used to save and restore a voice; a
 * packaged voice is tried where one is available. A bad file shows in two ways, as a false result
 * or as a StreamException, and the tests pin down which. The fixture keeps one voice object that
 * is loaded repeatedly, so a load has to replace what the previous one left.
 */
#include "engine/parameters/dw_hmm_voice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/foundation/dw_string_input_stream.h"
#include "engine/score/dw_label_format.h"
#include "tests/engine/parameters/hmm_fixtures.h"
#include "tests/support/dw_hmm_voice_writer.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsinger2 {
namespace {

using dwtest::HmmVoiceWriter;
using dwtest::NumberedPdfs;
using dwtest::Phoneme;

// Duration trees: state durations by whether the phoneme is "a".
const char* const DURATION_TREE = "QS C-a {*-a+*}\n{*}[2]\n{\n 0 C-a \"dur_s2_1\" \"dur_s2_2\"\n}\n";

// A voice of two states with a spectral stream "MCP" (2 values, 1 window) and a pitch stream "LF0" (1 value,
// MSD, 3 windows). `stream_lines` come after the usual "[STREAM]" lines.
HmmVoiceWriter BasicVoice(const std::vector<std::string>& stream_lines = {}, bool duration = true) {
  HmmVoiceWriter voice;
  voice.Globals(2, "MCP,LF0");
  // The vector lengths are written first, because a modification line counts its dimensions from
  // the length known at that point.
  for (const char* line : {"VECTOR_LENGTH[MCP]:2", "VECTOR_LENGTH[LF0]:1", "IS_MSD[MCP]:0", "IS_MSD[LF0]:1",
                           "NUM_WINDOWS[MCP]:1", "NUM_WINDOWS[LF0]:3", "USE_GV[MCP]:1", "OPTION[MCP]:ALPHA=0.45",
                           "OPTION[LF0]:"}) {
    voice.Stream(line);
  }
  // Coming last, an added line can repeat a key that is already set, for example a second
  // "OPTION[MCP]" line, and finds the streams' lengths in place.
  for (const std::string& line : stream_lines) voice.Stream(line);
  // Tree and PDF are left out together, so that a caller can add its own duration regions without
  // repeating a key.
  if (duration) {
    // Two PDFs of 4 values: a mean and a variance for each of the 2 states. The first value of a
    // numbered PDF is its index, so a test can tell which one was selected.
    voice.Region("DURATION_TREE", DURATION_TREE).Region("DURATION_PDF", HmmVoiceWriter::Pdfs({2}, NumberedPdfs(2, 4)));
  }
  // The PDF sizes follow from the stream lines: MCP has 2 values * 1 window * 2 (mean and
  // variance) = 4, LF0 has 1 * 3 * 2 plus one voiced weight = 7. Repeated "STREAM_WIN" regions are
  // the windows in order. LF0 has one PDF for its first tree and two for its second, so "lf0_s3_2"
  // is number 2 of the three.
  voice.Region("STREAM_WIN[MCP]", "1 1\n")
      .Region("STREAM_WIN[LF0]", "1 1.0\n")
      .Region("STREAM_WIN[LF0]", "3 -0.5 0.0 0.5\n")
      .Region("STREAM_WIN[LF0]", "3 1.0 -2.0 1.0\n")
      .Region("STREAM_PDF[MCP]", HmmVoiceWriter::Pdfs({1}, NumberedPdfs(1, 4)))
      .Region("STREAM_TREE[LF0]", "{*}[2]\n\"lf0_s2_1\"\n{*}[3]\n\"lf0_s3_2\"\n")
      .Region("STREAM_PDF[LF0]", HmmVoiceWriter::Pdfs({1, 2}, NumberedPdfs(3, 7)));
  return voice;
}

class HmmVoiceTest : public ::testing::Test {
 protected:
  bool Load(const std::string& bytes, bool header_only = false) {
    // The stream ends with this call, so whatever is checked afterwards must have been taken into
    // the voice by Load().
    ConverterFromStringToInputStream stream(bytes);
    return voice_.Load(stream, header_only);
  }

  // Declared before the voice because members are initialised in declaration order and the voice
  // is constructed from it.
  LabelAnalyzer analyzer_{LabelFormat::SINGER};
  HmmVoice voice_{analyzer_};
};

TEST_F(HmmVoiceTest, LoadsHeadStreamsAndModels) {
  ASSERT_TRUE(Load(BasicVoice().Plain()));
  EXPECT_FALSE(voice_.IsEnciphered());
  EXPECT_TRUE(voice_.Check());
  EXPECT_EQ(voice_.GetGlobalOptions().number_of_states, 2u);
  ASSERT_EQ(voice_.GetNumStreams(), 2u);
  const HmmStream* mcp = voice_.GetStreamPtr("MCP");
  const HmmStream* lf0 = voice_.GetStreamPtr("LF0");
  ASSERT_NE(mcp, nullptr);
  ASSERT_NE(lf0, nullptr);
  // An unknown stream name gives a null pointer, and an unknown option key below gives an empty
  // string; neither throws.
  EXPECT_EQ(voice_.GetStreamPtr("BAP"), nullptr);
  EXPECT_EQ(mcp->GetVectorLength(), 2u);
  EXPECT_FALSE(mcp->IsMsd());
  EXPECT_EQ(mcp->GetOption("ALPHA"), "0.45");
  EXPECT_EQ(mcp->GetOption("BETA"), "");
  EXPECT_TRUE(lf0->IsMsd());
  EXPECT_EQ(lf0->GetNumWindows(), 3u);
  EXPECT_EQ(lf0->GetModel().GetPdfSize(), 7u);
  EXPECT_EQ(lf0->GetWindows().GetRightWindowLength(2), 1);

  PdfInfo info;
  info.context = Phoneme("a");
  // States count from 0 here but from 2 in the tree text, so state 1 belongs to the tree marked
  // "[3]".
  info.state = 1;
  ASSERT_NE(lf0->GetModel().Select(info), nullptr);
  EXPECT_EQ(lf0->GetModel().Select(info)[0], 2.0f);  // leaf "…_2" of the state-1 tree, after tree 0's PDF
  info.state = 0;
  // "a" answers yes to the question and takes the second leaf, PDF 1. "i" below takes the first
  // leaf, PDF 0.
  EXPECT_EQ(voice_.GetDuration().GetStateModel().Select(info)[0], 1.0f);
  info.context = Phoneme("i");
  EXPECT_EQ(voice_.GetDuration().GetStateModel().Select(info)[0], 0.0f);
  // The file has no phoneme-duration regions, which leaves that model empty without failing the
  // load.
  EXPECT_EQ(voice_.GetDuration().GetPhonemeModel().GetNumPdfs(), 0u);
}

TEST_F(HmmVoiceTest, PlainAndEncipheredVoicesLoadAlike) {
  // The added modification makes the comparison cover the duration modifiers too.
  const HmmVoiceWriter writer = BasicVoice({"USE_VOICE_MODIFICATION[DUR][2][][][MEAN][ADD]:*-a+*,1"});
  ASSERT_TRUE(Load(writer.Plain()));
  const std::string plain_form = dwtest::StreamForm(voice_);
  // The enciphered file places the same offsets behind its 4-byte length and scrambled head, so that a
  // voice read from the end of the "[DATA]" line would miss every region.
  const std::string enciphered = writer.Enciphered();
  // Makes sure the head really is scrambled; otherwise the second load would only repeat the plain
  // one.
  ASSERT_NE(enciphered.substr(0, 8), "[GLOBAL]");
  ASSERT_TRUE(Load(enciphered));
  EXPECT_TRUE(voice_.IsEnciphered());
  EXPECT_EQ(dwtest::StreamForm(voice_), plain_form);
  // One modifier, not two: the second load has dropped those of the first.
  EXPECT_EQ(voice_.GetDuration().GetModifiers().size(), 1u);
  // Header-only reading tells the format of both kinds.
  ASSERT_TRUE(Load(enciphered, true));
  EXPECT_EQ(voice_.GetGlobalOptions().fullcontext_format, "HTS_SVSS");
  // A header-only load also clears the streams of the full load before it.
  EXPECT_EQ(voice_.GetNumStreams(), 0u);
}

TEST_F(HmmVoiceTest, HeadEdgeCases) {
  const auto replace = [](std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text. Turning "\n" into "\r\n" would otherwise find
    // its own newline again and never end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
      text.replace(at, from.size(), to);
    }
    return text;
  };
  const std::string plain = BasicVoice().Plain();
  // The head is kept apart so that line ends can be changed without touching bytes of the binary
  // data that happen to equal a newline.
  const std::string head = BasicVoice().Head();
  struct Case {
    const char* name;
    std::string file;
    bool header_only;  // the result of a header-only load
    // A row with true and then false has a fault that a header-only load does not reach, such as a
    // bad stream line or position. A fault in the global section fails both loads.
    bool full;
  };
  // The largest offset, 18446744073709551615, is 2^64 - 1: adding 1 to it in 64 bits wraps to 0,
  // so a careless length check would let the range pass. The "range beyond the stream" row is the
  // ordinary case without wrapping. Unused keys and lengths for absent streams are tolerated, but
  // a repeated key is not.
  const Case cases[] = {
      {"carriage-return line ends", replace(head, "\n", "\r\n") + BasicVoice().Data(), false, false},
      {"first line longer than [GLOBAL]", replace(plain, "[GLOBAL]\n", "[GLOBAL]x\n"), false, false},
      {"sampling frequency 0", replace(plain, "SAMPLING_FREQUENCY:48000", "SAMPLING_FREQUENCY:0"), false, false},
      {"more states than a timing record counts", replace(plain, "NUM_STATES:2", "NUM_STATES:256"), false, false},
      {"32-bit state count without a duration model",
       replace(BasicVoice({}, false).Plain(), "NUM_STATES:2", "NUM_STATES:4294967295"), false, false},
      {"sampling frequency not a number", replace(plain, "SAMPLING_FREQUENCY:48000", "SAMPLING_FREQUENCY:x"), false,
       false},
      {"unknown global key", replace(plain, "COMMENT:", "SINGER:"), false, false},
      {"unknown stream key", BasicVoice({"VOLUME[MCP]:1"}).Plain(), true, false},
      {"stream line without colon", BasicVoice({"VECTOR_LENGTH[MCP]"}).Plain(), true, false},
      {"two names for three streams", replace(plain, "NUM_STREAMS:2", "NUM_STREAMS:3"), true, false},
      {"two commas as one separator", replace(plain, "STREAM_TYPE:MCP,LF0", "STREAM_TYPE:MCP,,LF0"), true, true},
      {"vector length of an absent stream", BasicVoice({"VECTOR_LENGTH[BAP]:5"}).Plain(), true, true},
      {"empty vector length", BasicVoice({"VECTOR_LENGTH[MCP]:"}).Plain(), true, true},
      {"duration PDF without tree",
       BasicVoice({}, false).Region("DURATION_PDF", HmmVoiceWriter::Pdfs({1}, NumberedPdfs(1, 4))).Plain(), true,
       false},
      {"duration PDF with two ranges",
       BasicVoice().Region("DURATION_PDF", HmmVoiceWriter::Pdfs({2}, NumberedPdfs(2, 4))).Plain(), true, false},
      {"end below begin", BasicVoice().Position("GV_PDF[MCP]:9-8").Plain(), true, false},
      {"repeated key", BasicVoice().Position("DURATION_TREE:0-1").Plain(), true, false},
      {"unused key", BasicVoice().Position("GV_PDF[MCP]:0-3").Plain(), true, true},
      {"range beyond the stream", BasicVoice().Position("GV_PDF[MCP]:0-100000").Plain(), true, false},
      {"range end at the largest offset", BasicVoice().Position("GV_PDF[MCP]:0-18446744073709551615").Plain(), true,
       false},
      {"no data line", replace(plain, "[DATA]\n", "[DAT]\n"), true, false},
      {"missing window", replace(plain, "STREAM_WIN[MCP]", "STREAM_WIN[BAP]"), true, false},
      {"missing stream PDF", replace(plain, "STREAM_PDF[MCP]", "STREAM_PDF[BAP]"), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same voice object takes every row, so a failed load must not spoil the next one.
    EXPECT_EQ(Load(c.file, true), c.header_only);
    EXPECT_EQ(Load(c.file), c.full);
  }
}

TEST_F(HmmVoiceTest, OneByteDurationTreeMeansNoTrees) {
  HmmVoiceWriter writer = BasicVoice({}, false);
  // A region of a single byte stands for no trees, while the two PDFs are still read.
  writer.Region("DURATION_TREE", "x").Region("DURATION_PDF", HmmVoiceWriter::Pdfs({2}, NumberedPdfs(2, 4)));
  ASSERT_TRUE(Load(writer.Plain()));
  EXPECT_EQ(voice_.GetDuration().GetStateModel().GetNumTrees(), 0u);
  PdfInfo info;
  info.context = Phoneme("a");
  // Without a tree the first PDF is used whatever the context: "a" gets 0 here, but 1 with the
  // tree of the basic voice.
  EXPECT_EQ(voice_.GetDuration().GetStateModel().Select(info)[0], 0.0f);
}

TEST_F(HmmVoiceTest, ShortInputsThrow) {
  // Five bytes are too few even for the "[GLOBAL]" mark; this throws instead of returning false.
  EXPECT_THROW(Load("[GLOB"), StreamException);
  HmmVoiceWriter writer = BasicVoice();
  // The PDF region counts 3 PDFs but brings only two values, so the data runs short while the
  // model is read.
  writer.Region("PDURATION_TREE", "{*}[2]\n\"d_1\"\n").Region("PDURATION_PDF", HmmVoiceWriter::Pdfs({3}, {1, 2}));
  try {
    Load(writer.Plain());
    ADD_FAILURE() << "nothing thrown";
  } catch (const StreamException& e) {
    EXPECT_STREQ(e.what(), "Failed to load voice file.");
  }
  // A scrambled head longer than the stream.
  std::string enciphered = BasicVoice().Enciphered();
  // The length is little-endian, so byte 3 is its highest. Setting it to 0x7f claims at least
  // 2130706432 bytes, far more than the file has, and the answer is false, not an exception.
  enciphered[3] = '\x7f';
  EXPECT_FALSE(Load(enciphered));
}

TEST_F(HmmVoiceTest, StreamOptionsAndModifications) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    bool loads;
  };
  // The limits follow from the basic voice. MCP has 2 values and 1 window, so dimensions 0-4 pass
  // its end; the duration vector has 2 entries, so 1-2 does too. ALPHA is refused as a repeat
  // because the basic voice already sets it, while BETA is new. The line for the unknown target
  // BAP also has three pair items, which fail for MCP, so a line with an unknown target is dropped
  // before its items can fail the load.
  const Case cases[] = {
      {"option blanks trimmed", {"OPTION[LF0]: GAIN = 2 ,, RATE=3"}, true},
      {"option key twice", {"OPTION[LF0]:GAIN=1,GAIN=2"}, false},
      {"option item without =", {"OPTION[LF0]:GAIN"}, false},
      {"option item with two =", {"OPTION[LF0]:GAIN=1=2"}, false},
      {"second option line adding a key", {"OPTION[MCP]:BETA=1"}, true},
      {"second option line repeating a key", {"OPTION[MCP]:ALPHA=1"}, false},
      {"duration modification", {"USE_VOICE_MODIFICATION[DUR][2][][][VARIANCE][ADD]:*-a+*,1"}, true},
      {"phoneme modification", {"USE_VOICE_MODIFICATION[PDR][2][][0][VARIANCE][ADD]:*-a+*,1"}, true},
      {"stream modification", {"USE_VOICE_MODIFICATION[MCP][2][][][VARIANCE][MULTIPLY]:*-a+*,2"}, true},
      {"unknown target ignored", {"USE_VOICE_MODIFICATION[BAP][2][][][MEAN][ADD]:*-a+*,1,x"}, true},
      {"no modification text ignored", {"USE_VOICE_MODIFICATION[MCP]:x"}, true},
      {"three pair items", {"USE_VOICE_MODIFICATION[MCP][2][][][MEAN][ADD]:*-a+*,1,*-i+*"}, false},
      {"no bracket", {"USE_VOICE_MODIFICATION:x"}, false},
      {"no closing bracket", {"USE_VOICE_MODIFICATION[MCP:x"}, false},
      {"dimension past the stream's vector", {"USE_VOICE_MODIFICATION[MCP][2][][0-4][MEAN][ADD]:*-a+*,1"}, false},
      {"variance past the duration's vector", {"USE_VOICE_MODIFICATION[DUR][2][][1-2][VARIANCE][ADD]:*-a+*,1"}, false},
      {"slur patterns, a refused one dropped", {"SLUR_SMOOTHING_PATTERNS:*-a+*,,a-b,*-i+*", "SMOOTHING_TYPE:257"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Load(BasicVoice(c.lines).Plain()), c.loads);
  }
  // Loads the accepted option and slur lines together once more, since the loop checks only
  // whether a load succeeds.
  ASSERT_TRUE(Load(BasicVoice({"OPTION[LF0]: GAIN = 2 ,, RATE=3", "SLUR_SMOOTHING_PATTERNS:*-a+*,,a-b,*-i+*",
                               "SMOOTHING_TYPE:257"})
                       .Plain()));
  // Blanks around key and value are stripped, and the empty item between the two commas is
  // skipped.
  EXPECT_EQ(voice_.GetStreamPtr("LF0")->GetOption("GAIN"), "2");
  EXPECT_EQ(voice_.GetStreamPtr("LF0")->GetOption("RATE"), "3");
  // Of four items the empty one and "a-b" are dropped, which leaves two patterns and does not fail
  // the load.
  EXPECT_EQ(voice_.GetSlurSmoothingPatterns().GetIndexes().size(), 2u);
  // Only the low byte of the number is kept: 257 = 256 + 1 gives 1.
  EXPECT_EQ(voice_.GetSmoothingType(), 1);
}

TEST_F(HmmVoiceTest, ModificationBeforeTheVectorLengthCountsNoDimensions) {
  // Asks for dimension 0 of the variances, which are stored behind the means; the offset depends
  // on how many means are known when the line is read.
  const std::string line = "USE_VOICE_MODIFICATION[LF0][2][][0-0][VARIANCE][ADD]:*-a+*,1";
  HmmVoiceWriter before;
  before.Globals(2, "LF0").Stream(line).Stream("VECTOR_LENGTH[LF0]:1").Stream("IS_MSD[LF0]:1").Stream("NUM_WINDOWS[LF0]:3");
  HmmVoiceWriter after;
  // Holds the same lines as the other voice, with the modification moved to the end.
  after.Globals(2, "LF0").Stream("VECTOR_LENGTH[LF0]:1").Stream("IS_MSD[LF0]:1").Stream("NUM_WINDOWS[LF0]:3").Stream(line);
  // Goes through pointers so that the regions are added to the two writers themselves and not to
  // copies.
  for (HmmVoiceWriter* writer : {&before, &after}) {
    writer->Region("STREAM_WIN[LF0]", "1 1\n")
        .Region("STREAM_WIN[LF0]", "3 -0.5 0 0.5\n")
        .Region("STREAM_WIN[LF0]", "3 1 -2 1\n")
        .Region("STREAM_PDF[LF0]", HmmVoiceWriter::Pdfs({1}, NumberedPdfs(1, 7)));
  }
  ASSERT_TRUE(Load(before.Plain()));
  // The length was still unknown, so there were no means to skip and the first dimension stays 0.
  EXPECT_EQ(voice_.GetStreamPtr("LF0")->GetModifiers().at(0)->GetFirstDimension(), 0u);
  ASSERT_TRUE(Load(after.Plain()));
  // Here 1 value * 3 windows = 3 means are skipped, so variance 0 is dimension 3.
  EXPECT_EQ(voice_.GetStreamPtr("LF0")->GetModifiers().at(0)->GetFirstDimension(), 3u);
}

TEST_F(HmmVoiceTest, StreamOptionsNeedTheirStreamObjects) {
  // A header-only load reads the global options but creates no stream objects, which is the state
  // this test needs.
  ASSERT_TRUE(Load(BasicVoice().Plain(), true));
  ConverterFromStringToInputStream text("[POSITION]\n");
  LabelPatternPool pool(analyzer_);
  // Calling this too early is an error of the caller and throws std::logic_error, unlike bad file
  // data, which gives false or a StreamException.
  EXPECT_THROW(voice_.LoadStreamOptions(pool, text), std::logic_error);
}

TEST_F(HmmVoiceTest, LoadsFromPaths) {
  dwtest::TempDir dir;
  const std::string path = dir.Write("voice.htsvoice", BasicVoice().Enciphered());
  EXPECT_TRUE(voice_.Load(path, false));
  EXPECT_FALSE(voice_.Load("", false));
  // A path that cannot be opened gives false, where a stream that is too short throws.
  EXPECT_FALSE(voice_.Load(dir.File("missing.htsvoice"), false));
}

TEST_F(HmmVoiceTest, StreamFormRoundTrips) {
  // The voice carries the optional parts as well: modifiers for state durations, phoneme durations
  // and a stream, a slur pattern, a smoothing type and an available range. A part missing from
  // here would not be tested by the round trip.
  ASSERT_TRUE(Load(BasicVoice({"USE_VOICE_MODIFICATION[DUR][2][][][MEAN][ADD]:*-a+*,1",
                               "USE_VOICE_MODIFICATION[PDR][2][][0][MEAN][ADD]:*-i+*,1",
                               "USE_VOICE_MODIFICATION[MCP][3][][1][MEAN][CEIL]:*-a+*,1",
                               "SLUR_SMOOTHING_PATTERNS:*-a+*", "SMOOTHING_TYPE:1", "USE_AVAILABLE_RANGE[MCP]:on"})
                       .Region("AVAILABLE_RANGE_PDF[MCP]", HmmVoiceWriter::Pdfs({1}, NumberedPdfs(1, 4)))
                       .Plain()));
  const std::string saved = dwtest::StreamForm(voice_);
  LabelAnalyzer analyzer(LabelFormat::SINGER);
  HmmVoice copy(analyzer);
  dwtest::ReadBack(saved, copy);
  // Saving the copy again must give the same bytes, so a field that is read wrongly or out of
  // order shows up. The getters below check content directly, because a field left out of the form
  // would escape a byte comparison.
  EXPECT_EQ(dwtest::StreamForm(copy), saved);
  EXPECT_TRUE(copy.Check());
  EXPECT_EQ(copy.GetSmoothingType(), 1);
  EXPECT_TRUE(copy.GetStreamPtr("MCP")->UsesAvailableRange());
  EXPECT_EQ(copy.GetStreamPtr("MCP")->GetAvailableRangeModel().GetNumPdfs(), 1u);
  PdfInfo info;
  info.context = Phoneme("e");
  info.state = 1;
  // Reaches the third LF0 PDF through the second tree, which shows that the trees were restored
  // and not only the values.
  EXPECT_EQ(copy.GetStreamPtr("LF0")->GetModel().Select(info)[0], 2.0f);
  // A longer header is skipped whole.
  std::string longer = saved;
  // The size field becomes 12 and four bytes are inserted at offset 12, right after the field and
  // its 8 header bytes, so the header now ends at 16. The explicit length keeps the zero bytes, at
  // which a plain literal would be cut off.
  longer.replace(0, 4, std::string("\x0c\0\0\0", 4));
  longer.insert(12, "abcd");
  HmmVoice reader(analyzer);
  dwtest::ReadBack(longer, reader);
  // The extra bytes are not carried along: the voice writes its usual header again.
  EXPECT_EQ(dwtest::StreamForm(reader), saved);
}

TEST_F(HmmVoiceTest, StreamFormRefusesStatesItsModelsCannotServe) {
  ASSERT_TRUE(Load(BasicVoice().Plain()));
  const std::string saved = dwtest::StreamForm(voice_);
  // The state count follows the sampling frequency and the frame period in the global options.
  const std::string rate_and_period("\x80\xbb\0\0\xf0\0\0\0", 8);
  const std::size_t states_at = saved.find(rate_and_period) + rate_and_period.size();
  // Confirms that the bytes found are the count of 2 before they are overwritten; patching another
  // field would test something else.
  ASSERT_EQ(saved.substr(states_at, 4), std::string("\x02\0\0\0", 4));
  struct Case {
    const char* name;
    std::string count;
    const char* message;
  };
  // The count 3 fits a timing record but exceeds the 2 states of the duration model, while
  // 4294967295 is the largest 32-bit value. Both give one message, which prints the count
  // unsigned.
  const Case cases[] = {
      {"more states than the duration model", std::string("\x03\0\0\0", 4),
       "HmmVoice::FromStream() NUM_STATES 3 does not fit the timing records or the 2 states of the state-duration model"},
      {"more states than a timing record counts", std::string("\xff\xff\xff\xff", 4),
       "HmmVoice::FromStream() NUM_STATES 4294967295 does not fit the timing records or the 2 states of the "
       "state-duration model"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string form = saved;
    form.replace(states_at, 4, c.count);
    LabelAnalyzer analyzer(LabelFormat::SINGER);
    HmmVoice copy(analyzer);
    try {
      // Only the count was changed, so the refusal has to come from comparing it with the models.
      dwtest::ReadBack(form, copy);
      ADD_FAILURE() << "accepted";
    } catch (const StreamException& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    // A refused form must not leave a half-filled voice behind.
    EXPECT_EQ(copy.GetNumStreams(), 0u);
  }
}

// The coefficients of all windows, from their stream form: four counts, the left and right offsets, then the
// coefficients.
[[maybe_unused]] std::vector<double> Coefficients(const MlpgWindow& windows) {
  const std::string form = dwtest::StreamForm(windows);
  std::uint32_t count = 0;
  // Offset 12 skips three 32-bit counts to reach the fourth, the number of coefficients. memcpy is
  // used because the bytes of a string need not be aligned for wider types.
  std::memcpy(&count, form.data() + 12, sizeof count);
  std::vector<double> coefficients(count);
  // 16 bytes of counts, then two 4-byte offsets per window: with 3 windows the coefficients start
  // at 16 + 24 = 40.
  std::memcpy(coefficients.data(), form.data() + 16 + 8 * windows.GetNumWindows(), count * sizeof(double));
  return coefficients;
}

// The voice of Debian's festvox-us-slt-hts package, read with a label analyser without a format so that every
// pattern parses and only the file format is tested.
TEST(HmmVoiceConformance, LoadsThePackagedVoice) {
#ifndef DW_SLT_HTS_VOICE
  // Without the macro that gives the voice's path the test is reported as skipped, not as failed.
  GTEST_SKIP() << "the festvox-us-slt-hts voice was not unpacked";
#else
  const LabelAnalyzer analyzer;
  HmmVoice voice(analyzer);
  ASSERT_TRUE(voice.Load(DW_SLT_HTS_VOICE, false));
  EXPECT_FALSE(voice.IsEnciphered());
  EXPECT_TRUE(voice.Check());
  ASSERT_EQ(voice.GetNumStreams(), 2u);
  const HmmStream& mcp = voice.GetStream(0);
  const HmmStream& lf0 = voice.GetStream(1);
  EXPECT_EQ(mcp.GetName(), "MCP");
  EXPECT_EQ(mcp.GetVectorLength(), 45u);
  EXPECT_FALSE(mcp.IsMsd());
  EXPECT_EQ(mcp.GetNumWindows(), 3u);
  EXPECT_EQ(mcp.GetOption("ALPHA"), "0.45");
  EXPECT_EQ(lf0.GetName(), "LF0");
  EXPECT_EQ(lf0.GetVectorLength(), 1u);
  EXPECT_TRUE(lf0.IsMsd());
  EXPECT_EQ(lf0.GetNumWindows(), 3u);
  for (const HmmStream* stream : {&mcp, &lf0}) {
    const MlpgWindow& windows = stream->GetWindows();
    EXPECT_EQ(windows.GetLeftWindowLength(0), 0);
    EXPECT_EQ(windows.GetRightWindowLength(0), 0);
    // A window reaches from its left offset to its right one, so -1 to 1 makes three coefficients.
    EXPECT_EQ(windows.GetLeftWindowLength(1), -1);
    EXPECT_EQ(windows.GetRightWindowLength(2), 1);
    // The windows lie one after another: 1 + 3 + 3 = 7 coefficients.
    EXPECT_EQ(Coefficients(windows), (std::vector<double>{1, -0.5, 0, 0.5, 1, -2, 1}));
  }
  const HmmModel& duration = voice.GetDuration().GetStateModel();
  EXPECT_EQ(duration.GetNumPdfs(), 1029u);
  // One entry per state, which agrees with the 5 trees counted for each stream below.
  EXPECT_EQ(duration.GetVectorLength(), 5u);
  // Every variance is positive and every voiced weight a probability.
  for (const HmmModel* model : {&duration, &mcp.GetModel(), &lf0.GetModel()}) {
    // A PDF holds all means, then all variances, then the voiced weight of an MSD stream. For LF0
    // there are 1 * 3 = 3 means, so the variances are values 3 to 5 and the weight is value 6. For
    // MCP, 45 * 3 = 135 means put the variances at 135 to 269. Widening the first factor makes the
    // product a 64-bit one.
    const std::uint64_t means = std::uint64_t{model->GetVectorLength()} * model->GetNumWindows();
    for (std::uint64_t pdf = 0; pdf < model->GetNumPdfs(); ++pdf) {
      const float* values = model->GetPdfs().data() + pdf * model->GetPdfSize();
      // Asserts so that the first bad value ends the test, with its PDF and index, instead of
      // printing a failure for each of many thousands.
      for (std::uint64_t i = means; i < 2 * means; ++i) ASSERT_GT(values[i], 0.0f) << pdf << " " << i;
      if (model->IsMsd()) {
        ASSERT_GE(values[2 * means], 0.0f);
        ASSERT_LE(values[2 * means], 1.0f);
      }
    }
  }
  EXPECT_EQ(mcp.GetModel().GetNumTrees(), 5u);
  EXPECT_EQ(lf0.GetModel().GetNumTrees(), 5u);
  EXPECT_TRUE(duration.CheckTrees());
  EXPECT_TRUE(mcp.GetModel().CheckTrees());
  EXPECT_TRUE(lf0.GetModel().CheckTrees());
#endif
}

}  // namespace
}  // namespace dwsinger2
