/*
 * Tests how talker units are read from a project's XML, together with the helpers split and
 * DecodeBase64. Extract wraps unit markup in a Scene, runs ExtractTalkerTrackDataFromXml and
 * returns the units, whose text, markup, shifts, emotions and phonemes are then checked. Markup
 * comes either from base64 blocks in Metadata or, when Metadata_EN is present, from the children
 * of Base and Edited. WordLine and PAUSE_LINE describe block input, while Word and PAUSE_WORD give
 * the markup expected from it, so each pair has to change together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datalib/dw_talker_track_reader_internal.h"
#include "tests/datalib/qpx_fixtures.h"
#include "tests/support/dw_command_output.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsynthesisdata::detail {
namespace {

using dwtest::MetadataBlock;
using dwtest::ParseXml;
using Units = std::vector<DWSynthesisDataManagerImpl::TalkerUnit>;

// A complete single-word line: text, pronunciation, phoneme, question, hl, exclamation, leader.
std::vector<std::string> WordLine(const std::string& text, const std::string& phoneme, const std::string& hl = "L") {
  // Ten fields make the complete layout. The reader tells layouts apart by the number of fields,
  // so adding or dropping an "x" here changes how the line is read.
  return {"x", text, "P" + text, phoneme, "x", "x", "0", hl, "0", "0"};
}
// The short layout that remains when text, pronunciation and hl are empty.
const std::vector<std::string> PAUSE_LINE = {"x", "pau", "x", "x", "0", "0", "0"};

// The attributes stand in byte order, as they are printed. The question, exclamation and leader
// flags are missing because they are printed only when set.
std::string Word(const std::string& text, const std::string& phoneme, const std::string& chain = "0",
                 const std::string& hl = "L") {
  return "<word chain=\"" + chain + "\" hl=\"" + hl + "\" phoneme=\"" + phoneme + "\" pronunciation=\"P" + text +
         "\">" + text + "</word>";
}
const std::string PAUSE_WORD = "<word chain=\"0\" hl=\"\" phoneme=\"pau\" pronunciation=\"\"></word>";

// The code is checked with EXPECT, so a failure still returns whatever was read; callers assert
// the number of units before indexing. The parsed tree is gone on return, so the units must not
// depend on it.
Units Extract(const std::string& units, const std::string& group = "t", const std::string& cast = "C") {
  const auto root = ParseXml("<Scene><Units>" + units + "</Units></Scene>");
  Units out;
  EXPECT_EQ(ExtractTalkerTrackDataFromXml(root.get(), group, cast, out), 0u);
  return out;
}

// The start time 00:00:1.5 reads as 1.5 seconds. `attributes` is pasted in as raw XML, so it must
// be complete name and value pairs.
std::string UnitWith(const std::string& inner, const std::string& attributes = "") {
  return "<Unit Group=\"t\" StartTime=\"00:00:1.5\" Text=\"hello\" " + attributes + ">" + inner + "</Unit>";
}

// With skipping on, an empty piece that ends at a separator is dropped, but whatever follows the
// last separator is kept even when empty. So ";" gives one empty string, and "a;" gives "a" and an
// empty string in both modes.
TEST(Split, CutsAtEverySeparator) {
  struct Case {
    std::string text;
    bool skip;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"", true, {""}},         {"", false, {""}},         {"a;b", true, {"a", "b"}},
      {"a;;b", true, {"a", "b"}}, {"a;;b", false, {"a", "", "b"}}, {"a;", true, {"a", ""}},
      {"a;", false, {"a", ""}}, {";", true, {""}},         {";a", false, {"", "a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + (c.skip ? " skipping" : " keeping"));
    EXPECT_EQ(split(c.text, ';', c.skip), c.expected);
  }
}

TEST(DecodeBase64, DecodesUpToTheFirstStopCharacter) {
  // Padding is optional: "Zm8" still gives "fo". In "Zm9vY" the last character carries only 6
  // bits, too few for a byte, so it adds nothing. A space or line break ends the decoding, and a
  // leading space therefore yields an empty result.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},           {"Zg==", "f"},       {"Zm8=", "fo"},     {"Zm9v", "foo"},
      {"Zm9vYg==", "foob"}, {"Zm9vYmE=", "fooba"}, {"Zm9vYmFy", "foobar"},
      {"Zm8", "fo"},      {"Zm9vY", "foo"},    {"Zm9v YmFy", "foo"}, {" Zm9v", ""}, {"Zm9v\nYmFy", "foo"},
      {"+/+/", "\xfb\xff\xbf"},
  };
  for (const auto& [encoded, decoded] : cases) {
    SCOPED_TRACE(encoded);
    EXPECT_EQ(DecodeBase64(encoded), decoded);
  }
}

// Compares with an outside encoder, so an error shared by the fixture's encoder and the decoder
// cannot go unnoticed.
TEST(DecodeBase64, ReadsABlockMadeByCoreutils) {
  dwtest::TempDir dir;
  // The zero byte is added as a one-character string because a plain literal would end there.
  const std::string bytes = std::string("x\x01ka\x02na\x01") + std::string(1, '\0') + "\xe3\x81\x82 end";
  const std::string file = dir.Write("block", bytes);
  // The option -w0 turns off line wrapping; DecodeBase64 would stop at the first line break.
  const std::string encoded = dwtest::CommandOutput("base64 -w0 " + file);
  ASSERT_FALSE(encoded.empty());
  EXPECT_EQ(encoded, dwtest::EncodeBase64(bytes));
  EXPECT_EQ(DecodeBase64(encoded), bytes);
}

// Block 0 gives the initial markup and block 1 the working one; a lone block serves as both. An
// empty `initial` in a case means that the same markup is expected twice.
TEST(ExtractTalkerTrackDataFromXml, BuildsMarkupFromTheBlocks) {
  struct Case {
    const char* name;
    std::string metadata;
    std::string dwml;
    std::string initial;
  };
  const std::string block0 = MetadataBlock({WordLine("a", "a")});
  // The pause between the words is kept, unlike one at the start of a block, and the phrase breaks
  // between it and c, which has H.
  const std::string block1 = MetadataBlock({WordLine("b", "b"), PAUSE_LINE, WordLine("c", "c", "H")});
  // The character \x02 separates the values of several words inside one field, and the first word
  // of a line comes out with chain 0, the next with 1. Literals such as "a\x02" "b" are split
  // because a hex escape would otherwise take in the following b as a digit. Empty fields are
  // absent from a line: nine fields lack hl, eight lack pronunciation and phoneme, seven are the
  // pause, and six are rejected.
  const Case cases[] = {
      {"one block is both markups", block0, "<acoustic_phrase>" + Word("a", "a") + "</acoustic_phrase>",
       "<acoustic_phrase>" + Word("a", "a") + "</acoustic_phrase>"},
      {"block 1 is the working markup, a third only parses", block0 + ";" + block1 + ";" + block0,
       "<acoustic_phrase>" + Word("b", "b") + PAUSE_WORD + "</acoustic_phrase><acoustic_phrase>" +
           Word("c", "c", "0", "H") + "</acoustic_phrase>",
       "<acoustic_phrase>" + Word("a", "a") + "</acoustic_phrase>"},
      {"a leading empty pause word is dropped", MetadataBlock({PAUSE_LINE, WordLine("a", "a"), WordLine("b", "b")}),
       "<acoustic_phrase>" + Word("a", "a") + Word("b", "b") + "</acoustic_phrase>",
       "<acoustic_phrase>" + Word("a", "a") + Word("b", "b") + "</acoustic_phrase>"},
      {"several words share the complete layout",
       MetadataBlock({{"x", "a\x02" "b", "PA\x02PB", "a\x02" "b", "x", "x", "0\x02" "1", "L\x02H", "1\x02" "0",
                       "0\x02" "1"}}),
       "<acoustic_phrase><word chain=\"0\" hl=\"L\" is_exclamation=\"1\" phoneme=\"a\" pronunciation=\"PA\">a</word>"
       "<word chain=\"1\" hl=\"H\" is_leader=\"1\" is_question=\"1\" phoneme=\"b\" pronunciation=\"PB\">b</word>"
       "</acoustic_phrase>",
       ""},
      {"nine fields: no hl", MetadataBlock({{"x", "a", "PA", "a", "x", "x", "0", "1", "0"}}),
       "<acoustic_phrase><word chain=\"0\" hl=\"\" is_exclamation=\"1\" phoneme=\"a\" pronunciation=\"PA\">a</word>"
       "</acoustic_phrase>",
       ""},
      {"eight fields: no pronunciation or phoneme", MetadataBlock({{"x", "a", "x", "x", "0", "H", "0", "1"}}),
       "<acoustic_phrase><word chain=\"0\" hl=\"H\" is_leader=\"1\" phoneme=\"\" pronunciation=\"\">a</word>"
       "</acoustic_phrase>",
       ""},
      // A malformed block leaves both markups empty.
      {"trailing separator gives an empty block", block0 + ";", "", ""},
      {"a block ending with a line separator", dwtest::EncodeBase64(std::string("x\x01" "a", 3) + '\0'), "", ""},
      {"a short line", MetadataBlock({{"x", "a", "PA", "a", "x", "0"}}), "", ""},
      // Mended: several words need ten fields and a full list per field.
      {"several words without the complete layout",
       MetadataBlock({{"x", "a\x02" "b", "PA\x02PB", "a\x02" "b", "x", "0\x02" "1", "L\x02H", "1\x02" "0", "0\x02" "1"}}),
       "", ""},
      {"several words with a short list",
       MetadataBlock({{"x", "a\x02" "b", "PA", "a\x02" "b", "x", "x", "0\x02" "1", "L\x02H", "1\x02" "0", "0\x02" "1"}}),
       "", ""},
      {"a block of only empty words", MetadataBlock({PAUSE_LINE}), "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Metadata_EN is present here too, yet the markup still comes from the filled Metadata.
    const Units units = Extract(UnitWith("<Metadata>" + c.metadata + "</Metadata><Metadata_EN />"));
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].data->GetDwml(), c.dwml);
    EXPECT_EQ(units[0].data->GetInitialDwml(), c.initial.empty() ? c.dwml : c.initial);
    EXPECT_EQ(units[0].data->GetText(), "hello");
    EXPECT_EQ(units[0].start_time, 1.5);
  }
}

TEST(ExtractTalkerTrackDataFromXml, CopiesMarkupFromBaseAndEdited) {
  // Base becomes the initial markup and Edited the working one. Each child element is written out
  // followed by a line break, and entities such as &amp; stay escaped.
  const Units units = Extract(
      UnitWith("<Metadata_EN /><Base><word a=\"1\">x</word><pause /></Base><Edited><word>y &amp; z</word></Edited>") +
      UnitWith("<Metadata_EN /><Base></Base>") + UnitWith("<Base><word>x</word></Base>"));
  ASSERT_EQ(units.size(), 3u);
  EXPECT_EQ(units[0].data->GetInitialDwml(), "<word a=\"1\">x</word>\n<pause />\n");
  EXPECT_EQ(units[0].data->GetDwml(), "<word>y &amp; z</word>\n");
  EXPECT_EQ(units[1].data->GetDwml(), "");
  // Without Metadata_EN the copy form is not used.
  EXPECT_EQ(units[2].data->GetDwml(), "");
}

TEST(ExtractTalkerTrackDataFromXml, ReadsDirectionGlobalsAndComponents) {
  struct Case {
    const char* name;
    std::string components;
    std::vector<std::string> names;
    std::vector<double> ratios;
  };
  // Only Component elements whose name starts with the cast id and an underscore count, and that
  // prefix is removed. With weights 1 and 3 the sum is 4, giving 0.25 and 0.75; the 5 of D_SAD
  // does not enter it. When the weights add up to 0 there is nothing to divide by, so NORMAL
  // receives the full ratio. A missing Value counts as 0.
  const Case cases[] = {
      {"no weights: the first", "<Component Name=\"C_NORMAL\" Value=\"0\" /><Component Name=\"C_HAPPY\" Value=\"0\" />",
       {"NORMAL", "HAPPY"}, {1, 0}},
      {"no weights: NORMAL wherever it is",
       "<Component Name=\"C_HAPPY\" Value=\"0\" /><Component Name=\"C_NORMAL\" />", {"HAPPY", "NORMAL"}, {0, 1}},
      {"weights are normalised, other casts ignored",
       "<Component Name=\"C_NORMAL\" Value=\"1\" /><Component Name=\"D_SAD\" Value=\"5\" />"
       "<Component Name=\"C_HAPPY\" Value=\"3\" /><Other Name=\"C_X\" Value=\"1\" />",
       {"NORMAL", "HAPPY"}, {0.25, 0.75}},
      {"no components", "", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Units units = Extract(UnitWith(
        "<Direction Volume=\"6\" Tone=\"12\" Alpha=\"0.55\" Speed=\"1.25\" LogF0Scale=\"\">" + c.components +
        "</Direction>"));
    ASSERT_EQ(units.size(), 1u);
    const DWTalkerData& data = *units[0].data;
    // Volume 6 becomes 6 * ln(10) / 20, about 0.6908.
    EXPECT_NEAR(data.GetGlobalC0Shift(), 0.690775527898212, 1e-15);
    // Tone 12 becomes 12 * ln(2) / 12, which is ln 2.
    EXPECT_NEAR(data.GetGlobalLogF0Shift(), 0.6931471805599454, 1e-15);
    // Alpha is stored as a shift, and 0.55 is the setting that gives 0.
    EXPECT_NEAR(data.GetGlobalAlphaShift(), 0.0, 1e-15);
    EXPECT_EQ(data.GetGlobalSpeedRatio(), 1.25);
    // An empty attribute reads back as -2e10 and not as 0, which would be a valid setting.
    EXPECT_EQ(data.GetGlobalLogF0Scale(), -2e10);
    std::vector<std::string> names;
    std::vector<double> ratios;
    data.GetEmotionNames(names);
    data.GetGlobalInterpolationRatio(ratios);
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(ratios, c.ratios);
  }
}

// Extract passes C as the cast, but the unit carries CastId U. Both components have weight, so the
// one name that remains shows which id was used.
TEST(ExtractTalkerTrackDataFromXml, UsesTheUnitsOwnCastIdFirst) {
  const Units units = Extract(UnitWith("<Direction><Component Name=\"U_A\" Value=\"1\" />"
                                       "<Component Name=\"C_B\" Value=\"1\" /></Direction>",
                                       "CastId=\"U\""));
  ASSERT_EQ(units.size(), 1u);
  std::vector<std::string> names;
  units[0].data->GetEmotionNames(names);
  EXPECT_EQ(names, std::vector<std::string>{"A"});
}

// The list gets "sil" at both ends, and a Phoneme with empty Data becomes "pau". The Other element
// is passed over.
TEST(ExtractTalkerTrackDataFromXml, FramesThePhonemesWithSilence) {
  const Units units = Extract(UnitWith("<Phonemes><Phoneme Data=\"first\" Volume=\"1\" Tone=\"3\" /><Other />"
                                       "<Phoneme Data=\"\" Volume=\"9\" Speed=\"9\" /></Phonemes>"));
  ASSERT_EQ(units.size(), 1u);
  std::vector<std::string> phonemes;
  units[0].data->GetPhonemes(phonemes);
  EXPECT_EQ(phonemes, (std::vector<std::string>{"sil", "first", "pau", "sil"}));
  const double U = -2e10;
  // Each list has one entry per phoneme, the added silences included. Kind 0 holds Volume and kind
  // 2 holds Tone, taken unconverted, unlike the globals of Direction. The pause keeps none of its
  // own values, so its 9s appear nowhere.
  const std::vector<double> expected[3] = {{U, 1, U, U}, {U, U, U, U}, {U, 3, U, U}};
  for (unsigned long kind = 0; kind < 3; ++kind) {
    std::vector<double> values;
    units[0].data->GetDifferenceParameters(kind, values);
    EXPECT_EQ(values, expected[kind]) << kind;
  }
}

TEST(ExtractTalkerTrackDataFromXml, TakesTheGroupsUnitsInOrderAndNeedsUnits) {
  // The second unit belongs to another group and Skip is not a Unit, so neither may appear or
  // disturb the order.
  const Units units = Extract("<Unit Group=\"t\" Text=\"one\" /><Unit Group=\"u\" Text=\"other\" /><Skip Group=\"t\" />"
                              "<Unit Group=\"t\" Text=\"two\" StartTime=\"00:01:0\" />");
  ASSERT_EQ(units.size(), 2u);
  EXPECT_EQ(units[0].data->GetText(), "one");
  EXPECT_EQ(units[1].data->GetText(), "two");
  // 00:01:0 is one minute and no seconds, hence 60.
  EXPECT_EQ(units[1].start_time, 60.0);

  const auto root = ParseXml("<Scene><Groups /></Scene>");
  Units out;
  // A scene without a Units element answers 5 and leaves the output empty, which differs from a
  // Units element with no matching unit.
  EXPECT_EQ(ExtractTalkerTrackDataFromXml(root.get(), "t", "C", out), 5u);
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace dwsynthesisdata::detail
