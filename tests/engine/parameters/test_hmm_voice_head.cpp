/*
 * Exercises the parsers for the head of a voice: the global options, the table of byte positions,
 * and the splitting of single stream and modification lines. The two section parsers read from a
 * string stream and need a closing line, "[STREAM]" or "[DATA]", while the splitters work on one
 * line at a time. Each case checks the returned verdict first, and the parsed fields, ranges or
 * parts are compared where the input was accepted.
 */
#include "engine/parameters/dw_hmm_voice_head.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/dw_string_input_stream.h"
#include "tests/engine/parameters/hmm_fixtures.h"

namespace dwsinger2 {
namespace {

// Deliberately lacks the closing "[STREAM]" line, so that a test can put further lines before or
// after these keys and then end the section itself.
const char* const GLOBALS =
    "HTS_VOICE_VERSION:1.0\nSAMPLING_FREQUENCY:48000\nFRAME_PERIOD:240\nNUM_STATES:5\nNUM_STREAMS:2\n"
    "STREAM_TYPE:MCP,LF0\nFULLCONTEXT_FORMAT:HTS_SVSS\nFULLCONTEXT_VERSION:1.0\nCOMMENT:a: b\n";

bool LoadGlobals(const std::string& text, HmmGlobalOptions& options) {
  ConverterFromStringToInputStream stream(text);
  return LoadHmmGlobalOptions(stream, options);
}

TEST(HmmVoiceHead, GlobalSectionReadsUpToTheStreamLine) {
  HmmGlobalOptions options;
  // Blank lines and a quoted value between the keys and the "[STREAM]" line are accepted.
  ConverterFromStringToInputStream stream(std::string(GLOBALS) + "\n\nGV_OFF_CONTEXT:\"*-pau+*\"\n[STREAM]\nrest");
  ASSERT_TRUE(LoadHmmGlobalOptions(stream, options));
  EXPECT_EQ(options.version, "1.0");
  EXPECT_EQ(options.sampling_frequency, 48000u);
  EXPECT_EQ(options.frame_period, 240u);
  EXPECT_EQ(options.number_of_states, 5u);
  EXPECT_EQ(options.number_of_streams, 2u);
  EXPECT_EQ(options.stream_type, "MCP,LF0");
  EXPECT_EQ(options.fullcontext_format, "HTS_SVSS");
  // The line is "COMMENT:a: b", so the key ends at the first colon and later colons belong to the
  // value.
  EXPECT_EQ(options.comment, "a: b");
  // Nothing behind the "[STREAM]" line is consumed.
  unsigned char next = 0;
  EXPECT_EQ(stream.Read(&next, 1), 1u);
  EXPECT_EQ(next, 'r');

  HmmGlobalOptions copy;
  // Comparing stream forms covers whatever the options write out, including fields that have no
  // expectation of their own above.
  dwtest::ReadBack(dwtest::StreamForm(options), copy);
  EXPECT_EQ(dwtest::StreamForm(copy), dwtest::StreamForm(options));
}

TEST(HmmVoiceHead, GlobalSectionFaults) {
  struct Case {
    const char* name;
    std::string text;
    bool valid;
  };
  // A std::string is needed here because a plain pointer and a literal cannot be joined with +.
  const std::string globals = GLOBALS;
  // Values are judged once the section is complete. FRAME_PERIOD:0 behind the 240 of GLOBALS wins
  // and is refused, while the same line in front is replaced by 240 and does no harm.
  const Case cases[] = {
      {"repeated key: the later value counts", globals + "FRAME_PERIOD:0\n[STREAM]\n", false},
      {"repeated key restoring a value", "FRAME_PERIOD:0\n" + globals + "[STREAM]\n", true},
      {"sampling frequency 0", globals + "SAMPLING_FREQUENCY:0\n[STREAM]\n", false},
      {"sampling frequency not a number", globals + "SAMPLING_FREQUENCY:fast\n[STREAM]\n", false},
      {"unknown key", globals + "SPEAKER:me\n[STREAM]\n", false},
      {"line without colon", globals + "COMMENT\n[STREAM]\n", false},
      {"no stream line", globals, false},
      {"carriage return before line feed", globals + "[STREAM]\r\n", false},
      {"forced shift accepted", globals + "FORCED_SHIFT:1\n[STREAM]\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HmmGlobalOptions options;
    EXPECT_EQ(LoadGlobals(c.text, options), c.valid);
  }
}

TEST(HmmVoiceHead, PositionLines) {
  struct Case {
    const char* name;
    std::string text;
    bool valid;
    std::vector<StreamPosition> ranges;  // of key "A"
  };
  // Both ends of a range are inclusive: 7-7 is one byte, and 9-8 is refused. The last case starts
  // at 2^32, so ends kept in 32 bits would come back wrong.
  const Case cases[] = {
      {"two ranges, blanks trimmed", "  A : 0-9,10-19 \n\n[DATA]\n", true, {{0, 9}, {10, 19}}},
      {"one byte", "A:7-7\n[DATA]\n", true, {{7, 7}}},
      {"end below begin", "A:9-8\n[DATA]\n", false, {}},
      {"repeated key", "A:0-1\nA:2-3\n[DATA]\n", false, {}},
      {"two colons", "A:0-1:2\n[DATA]\n", false, {}},
      {"range without dash", "A:5\n[DATA]\n", false, {}},
      {"range with two dashes", "A:1-2-3\n[DATA]\n", false, {}},
      {"empty range list", "A:\n[DATA]\n", false, {}},
      {"no data line", "A:0-1\n", false, {}},
      {"64-bit ends", "A:4294967296-4294967300\n[DATA]\n", true, {{4294967296ULL, 4294967300ULL}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HmmPositions positions;
    ConverterFromStringToInputStream stream(c.text);
    // A wrong verdict ends the whole test, since the lookups below make sense only after a
    // successful load.
    ASSERT_EQ(LoadHmmPositions(stream, positions), c.valid);
    if (!c.valid) continue;
    // Checked before operator[] is used, because operator[] would insert an empty entry for a
    // missing key and hide the fault.
    ASSERT_EQ(positions.count("A"), 1u);
    ASSERT_EQ(positions["A"].size(), c.ranges.size());
    for (size_t i = 0; i < c.ranges.size(); ++i) {
      EXPECT_EQ(positions["A"][i].begin, c.ranges[i].begin);
      EXPECT_EQ(positions["A"][i].end, c.ranges[i].end);
    }
  }
}

TEST(HmmVoiceHead, StreamAndModificationLinesSplit) {
  struct Case {
    const char* line;
    bool valid;
    const char* key;
    const char* name;
    const char* value;
  };
  // The bracketed name is optional and comes back empty when absent. The colon must follow the key
  // or the closing bracket directly, the key may not be empty, and everything behind the first
  // colon is the value, so "A=1:2" stays whole.
  const Case cases[] = {
      {"VECTOR_LENGTH[MCP]:45", true, "VECTOR_LENGTH", "MCP", "45"},
      {"SMOOTHING_TYPE:1", true, "SMOOTHING_TYPE", "", "1"},
      {"OPTION[LF0]:", true, "OPTION", "LF0", ""},
      {"OPTION[LF0]:A=1:2", true, "OPTION", "LF0", "A=1:2"},
      {"VECTOR_LENGTH[MCP]45", false, "", "", ""},
      {"VECTOR_LENGTH[MCP]x:45", false, "", "", ""},
      {"VECTOR_LENGTH", false, "", "", ""},
      {":45", false, "", "", ""},
      {"[MCP]:45", false, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    HmmStreamLine parts;
    ASSERT_EQ(SplitHmmStreamLine(c.line, parts), c.valid);
    if (!c.valid) continue;
    EXPECT_EQ(parts.key, c.key);
    EXPECT_EQ(parts.name, c.name);
    EXPECT_EQ(parts.value, c.value);
  }

  std::string target;
  std::string modification_text;
  // The first bracket pair becomes the target. The remaining brackets, together with the pattern
  // and value behind them, form the modification text.
  ASSERT_TRUE(SplitVoiceModificationLine("USE_VOICE_MODIFICATION[DUR][2][][][MEAN][ADD]:*-a+*,1", target, modification_text));
  EXPECT_EQ(target, "DUR");
  EXPECT_EQ(modification_text, "[2][][][MEAN][ADD]:*-a+*,1");
  ASSERT_TRUE(SplitVoiceModificationLine("USE_VOICE_MODIFICATION[DUR]:x", target, modification_text));
  // The string still held the previous result, so this also shows that a line without further
  // brackets overwrites it, dropping the ":x".
  EXPECT_EQ(modification_text, "");
  // Without a bracketed target, or with a bracket left open, the line is refused.
  EXPECT_FALSE(SplitVoiceModificationLine("USE_VOICE_MODIFICATION:x", target, modification_text));
  EXPECT_FALSE(SplitVoiceModificationLine("USE_VOICE_MODIFICATION[DUR:x", target, modification_text));
}

}  // namespace
}  // namespace dwsinger2
