#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "app/services/lab_file_creator.h"
#include "tests/support/dw_file_size_limit.h"
#include "tests/support/dw_temp_dir.h"

namespace {

// n times, value k being k + 1 seconds, so that t(k) is (k + 1) * 10^7.
std::vector<double> Times(size_t n) {
  std::vector<double> times(n);
  for (size_t k = 0; k < n; ++k) times[k] = static_cast<double>(k + 1);
  return times;
}

std::string T(int k) { return std::to_string((k + 1) * 10000000LL); }

TEST(LabFileCreator, WritesOneLinePerCompletePhonemeAndMergesRests) {
  struct Case {
    const char* name;
    std::vector<double> times;
    std::vector<std::string> phonemes;
    std::optional<std::string> expected;  // nullopt: no file
  };
  const Case cases[] = {
      {"four values", Times(4), {"a"}, std::nullopt},
      {"no phonemes", Times(10), {}, std::nullopt},
      {"incomplete last group", Times(12), {"a", "b", "c"}, "0 " + T(4) + " a\n" + T(4) + " " + T(9) + " b\n"},
      {"last rest stays alone", Times(20), {"sil", "k", "sil", "sil"},
       "0 " + T(4) + " sil\n" + T(4) + " " + T(9) + " k\n" + T(9) + " " + T(14) + " pau\n" + T(14) + " " + T(19) +
           " pau\n"},
      {"rests merge", Times(25), {"sil", "br", "sil", "a", "b"},
       "0 " + T(4) + " sil\n" + T(4) + " " + T(14) + " pau\n" + T(14) + " " + T(19) + " a\n" + T(19) + " " + T(24) +
           " b\n"},
      {"first breath kept", Times(10), {"br", "br"}, "0 " + T(4) + " br\n" + T(4) + " " + T(9) + " pau\n"},
      {"more times than phonemes", Times(15), {"a"}, "0 " + T(4) + " a\n"},
      {"names as UTF-8", Times(10), {"\xe3\x81\x82", "\xc3\xa4"},
       "0 " + T(4) + " \xe3\x81\x82\n" + T(4) + " " + T(9) + " \xc3\xa4\n"},
      {"negative and non-finite times", {0.1, 0.2, 0.3, 0.4, -0.1, 0, 0, 0, 0, std::nan("")}, {"a", "b"},
       "0 0 a\n0 0 b\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dwtest::TempDir temp;
    const juce::File file(temp.File("take.lab"));
    EXPECT_EQ(LabFileCreator::CreateLabFile(c.times, c.phonemes, file), c.expected.has_value());
    if (!c.expected) {
      EXPECT_FALSE(file.exists());
      continue;
    }
    EXPECT_EQ(dwtest::TempDir::ReadAll(file.getFullPathName().toStdString()), *c.expected);
  }
}

TEST(LabFileCreator, TimesAreTruncatedTo100NanosecondUnits) {
  struct Case {
    double seconds;
    juce::uint64 expected;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const juce::uint64 most = std::numeric_limits<juce::uint64>::max();
  const Case cases[] = {
      {0.5, 5000000},  {1.23456789, 12345678}, {0.0, 0},  {-0.1, 0},   {std::nan(""), 0},
      {-inf, 0},       {inf, most},            {1e300, most}, {1e12, 10000000000000000000ULL},
  };
  for (const Case& c : cases) EXPECT_EQ(LabFileCreator::ToLabTime(c.seconds), c.expected) << c.seconds;
}

TEST(LabFileCreator, ALongerFileEndsAfterTheNewContent) {
  dwtest::TempDir temp;
  const std::string path = temp.Write("take.lab", std::string(1000, 'x'));
  LabFileCreator::CreateLabFile({0, 0, 0, 0, 0.5}, {"a"}, juce::File(path));
  EXPECT_EQ(dwtest::TempDir::ReadAll(path), "0 5000000 a\n");
}

TEST(LabFileCreator, AFileTheDiskCutsShortIsNoSuccessAndKeepsTheOldLabels) {
  dwtest::TempDir temp;
  const std::string path = temp.Write("take.lab", "0 5000000 a\n");
  {
    const dwtest::FileSizeLimit limit(200);
    if (!limit.Applied()) GTEST_SKIP() << "the file size cannot be capped here";
    // 30 phonemes make a file of several hundred bytes.
    EXPECT_FALSE(LabFileCreator::CreateLabFile(Times(150), std::vector<std::string>(30, "a"), juce::File(path)));
  }
  EXPECT_EQ(dwtest::TempDir::ReadAll(path), "0 5000000 a\n");
  EXPECT_EQ(juce::File(juce::String(temp.Path().string())).getNumberOfChildFiles(juce::File::findFiles), 1);
}

TEST(LabFileCreator, AFolderAsTargetIsLeftAlone) {
  dwtest::TempDir temp;
  const juce::File folder(temp.File("take.lab"));
  ASSERT_TRUE(folder.createDirectory());
  EXPECT_FALSE(LabFileCreator::CreateLabFile(Times(5), {"a"}, folder));
  EXPECT_TRUE(folder.isDirectory());
}

}  // namespace
