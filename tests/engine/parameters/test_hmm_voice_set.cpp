/*
 * Checks the loading of voice sets and their lookup by language. Small voices are built in memory
 * and reach a set either as one packed stream or as separate files. The manager adds a module only
 * if its whole set loads, keeps modules in the order they were added, and answers a language with
 * its first module or else with the one for UNKNOWN.
 */
#include "engine/parameters/dw_hmm_voice_set.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/foundation/dw_string_input_stream.h"
#include "engine/score/dw_label_format.h"
#include "tests/engine/parameters/hmm_fixtures.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_hmm_voice_writer.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsinger2 {
namespace {

using dwtest::HmmVoiceWriter;

// A voice of one stream with one PDF; `rate` tells voices apart.
std::string Voice(unsigned rate, bool enciphered = false) {
  // The slur pattern and the smoothing type are given so that a loaded set reports values that
  // differ from those of an empty one.
  HmmVoiceWriter voice;
  voice.Globals(3, "LF0")
      .Global("SAMPLING_FREQUENCY:" + std::to_string(rate))
      .Stream("VECTOR_LENGTH[LF0]:1")
      .Stream("NUM_WINDOWS[LF0]:1")
      .Stream("SLUR_SMOOTHING_PATTERNS:*-a+*")
      .Stream("SMOOTHING_TYPE:1")
      .Region("STREAM_WIN[LF0]", "1 1\n")
      .Region("STREAM_PDF[LF0]", HmmVoiceWriter::Pdfs({1}, {1.0f, 2.0f}));
  return enciphered ? voice.Enciphered() : voice.Plain();
}

class HmmVoiceSetTest : public ::testing::Test {
 protected:
  // The ratio matrix is fixed to one row of two weights, which the language test reads back. The
  // stream ends with this call.
  bool AddPacked(AnalysisLanguage language, const std::string& packed) {
    ConverterFromStringToInputStream stream(packed);
    return manager_.AddVoiceSet(language, analyzer_, {{0.5, 0.5}}, stream);
  }

  // Declared before the manager and therefore destroyed after it, so it outlives the voice sets
  // loaded with it.
  LabelAnalyzer analyzer_{LabelFormat::SINGER};
  HmmVoiceSetManager manager_;
};

TEST_F(HmmVoiceSetTest, PackedSetsLoadPlainAndEncipheredVoicesInOrder) {
  // The trailing "next" marks where loading has to stop.
  ConverterFromStringToInputStream stream(HmmVoiceWriter::Packed({Voice(48000), Voice(44100, true)}) + "next");
  HmmVoiceSet set;
  ASSERT_TRUE(set.Load(analyzer_, stream));
  ASSERT_EQ(set.GetNumVoices(), 2u);
  // The differing rates show that the order of the records is kept and that the enciphered voice
  // was read correctly.
  EXPECT_EQ(set.GetVoice(1)->GetGlobalOptions().sampling_frequency, 44100u);
  EXPECT_TRUE(set.GetVoice(1)->IsEnciphered());
  // The set reports the rate of its first voice; the 44100 of the second has no influence.
  EXPECT_EQ(set.GetSamplingFrequency(), 48000u);
  EXPECT_EQ(set.GetFramePeriod(), 240u);
  EXPECT_EQ(set.GetNumStreams(), 1u);
  EXPECT_EQ(set.GetSmoothingType(), 1);
  EXPECT_EQ(set.GetSlurSmoothingPatterns().GetIndexes().size(), 1u);
  dwtest::ExpectThrowWithText<std::out_of_range>([&] { set.GetVoice(2); },
                                                 "HmmVoiceSet::GetVoice() Voice index is out of range.");
  // The set ends where its last record does.
  unsigned char next[4] = {};
  ASSERT_EQ(stream.Read(next, 4), 4u);
  EXPECT_EQ(std::string(next, next + 4), "next");
}

TEST_F(HmmVoiceSetTest, EmptyPackedSet) {
  // A set without voices counts as loaded and gets a module, so the getters below must cope with
  // having no first voice to ask.
  ASSERT_TRUE(AddPacked(AnalysisLanguage::JAPANESE, HmmVoiceWriter::Packed({})));
  const HmmVoiceSet& set = manager_.GetLanguageModule(0)->GetVoiceSet();
  EXPECT_EQ(set.GetNumVoices(), 0u);
  EXPECT_TRUE(set.GetSlurSmoothingPatterns().GetIndexes().empty());
  EXPECT_EQ(set.GetSmoothingType(), 0);
  EXPECT_EQ(set.GetNumStreams(), 0u);
  EXPECT_EQ(set.GetSamplingFrequency(), 0u);
}

TEST_F(HmmVoiceSetTest, ABadRecordLeavesNoModule) {
  // The first record is valid, yet the broken second one makes the whole set fail and no module is
  // kept.
  EXPECT_FALSE(AddPacked(AnalysisLanguage::ENGLISH, HmmVoiceWriter::Packed({Voice(48000), "[GLOBAL]\nbroken"})));
  EXPECT_EQ(manager_.GetNumModules(), 0u);
  EXPECT_EQ(manager_.FindLanguageModule(AnalysisLanguage::ENGLISH), nullptr);
  // A record cut short hands the voice fewer bytes than announced.
  std::string packed = HmmVoiceWriter::Packed({Voice(48000)});
  // The length in front of the record is left as it was, so it now promises three bytes more than
  // follow.
  packed.resize(packed.size() - 3);
  EXPECT_FALSE(AddPacked(AnalysisLanguage::ENGLISH, packed));
  // A missing length is a stream fault.
  EXPECT_THROW(AddPacked(AnalysisLanguage::ENGLISH, std::string(1, '\x01')), StreamException);
  EXPECT_EQ(manager_.GetNumModules(), 0u);
}

TEST_F(HmmVoiceSetTest, AnnouncedLengthSizesNothing) {
  // A record announcing far more than the stream holds is read as far as the stream goes.
  std::string packed = HmmVoiceWriter::Packed({Voice(48000)});
  const std::uint64_t huge = std::uint64_t{1} << 60;
  // Bytes 1 to 8 hold the length of the first record, behind the one-byte count of voices.
  packed.replace(1, 8, std::string(reinterpret_cast<const char*>(&huge), 8));
  // In contrast to the shortened record above, the bytes of the voice are complete here, so a
  // length that is too large does no harm.
  EXPECT_TRUE(AddPacked(AnalysisLanguage::UNKNOWN, packed));
}

TEST_F(HmmVoiceSetTest, ModulesAreFoundByLanguageWithLanguageZeroAsFallback) {
  EXPECT_EQ(manager_.FindLanguageModule(AnalysisLanguage::JAPANESE), nullptr);
  ASSERT_TRUE(AddPacked(AnalysisLanguage::UNKNOWN, HmmVoiceWriter::Packed({Voice(8000)})));
  const HmmVoiceSetManager::LanguageModule* fallback = manager_.FindLanguageModule(AnalysisLanguage::JAPANESE);
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(fallback->GetLanguage(), AnalysisLanguage::UNKNOWN);
  EXPECT_EQ(fallback->GetRatioMatrix(), (std::vector<std::vector<double>>{{0.5, 0.5}}));
  ASSERT_TRUE(AddPacked(AnalysisLanguage::JAPANESE, HmmVoiceWriter::Packed({Voice(16000)})));
  ASSERT_TRUE(AddPacked(AnalysisLanguage::JAPANESE, HmmVoiceWriter::Packed({Voice(22050)})));
  // Three modules exist by now, with rates 8000, 16000 and 22050. An exact language match is
  // preferred to the earlier fallback, and of two matches the first one added is returned.
  EXPECT_EQ(manager_.FindLanguageModule(AnalysisLanguage::JAPANESE)->GetVoiceSet().GetSamplingFrequency(), 16000u);
  EXPECT_EQ(manager_.GetLanguageModule(2)->GetVoiceSet().GetSamplingFrequency(), 22050u);
  // An index past the end gives null here, while GetVoice of a set throws.
  EXPECT_EQ(manager_.GetLanguageModule(3), nullptr);
  manager_.Clear();
  EXPECT_EQ(manager_.GetNumModules(), 0u);
}

TEST_F(HmmVoiceSetTest, SetsLoadFromPaths) {
  dwtest::TempDir dir;
  const std::string first = dir.Write("a.htsvoice", Voice(48000));
  const std::string second = dir.Write("b.htsvoice", Voice(44100));
  ASSERT_TRUE(manager_.AddVoiceSet(AnalysisLanguage::KOREAN, analyzer_, {}, {first, second}));
  EXPECT_EQ(manager_.FindLanguageModule(AnalysisLanguage::KOREAN)->GetVoiceSet().GetNumVoices(), 2u);
  HmmVoiceSet set;
  // Loading stops at the first path that fails. The voice loaded before it stays in the set and
  // the path behind it is not loaded, so after a failure the set may be partly filled.
  EXPECT_FALSE(set.Load(analyzer_, {first, dir.File("missing.htsvoice"), second}));
  EXPECT_EQ(set.GetNumVoices(), 1u);
  // An empty list is a success and removes the voice left from the failed load.
  EXPECT_TRUE(set.Load(analyzer_, std::vector<std::string>{}));
  EXPECT_EQ(set.GetNumVoices(), 0u);
}

}  // namespace
}  // namespace dwsinger2
