#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/dw_crf_classifier.h"
#include "engine/text/dw_english_unknown_word_analyzer.h"
#include "engine/text/dw_structured_text.h"
#include "tests/engine/text/text_fixtures.h"
#include "tests/support/dw_crf_model_writer.h"
#include "tests/support/dw_fake_streams.h"
#include "tests/support/dw_temp_dir.h"

namespace dwtest {

// A syllable model that ends a syllable after each letter of `ends` ("1") and continues after every
// other lower-case letter ("0").
inline std::string SyllableCutModel(const std::string& ends) {
  CrfModelContent content;
  content.labels = {"0", "1"};
  content.templates = {"U00:%x[0,0]"};
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    const bool end = ends.find(letter) != std::string::npos;
    content.features[std::string("U00:") + letter] = {end ? 0.0f : 1.0f, end ? 1.0f : 0.0f};
  }
  return WriteCrfModel(content);
}

// A tree description (a header, then one question name per column) naming the columns c0 to c(count - 1).
inline std::string ColumnDescription(int count) {
  std::string description = "((name)";
  for (int c = 0; c < count; ++c) description += "(c" + std::to_string(c) + ")";
  return description + ")";
}

// Trees that answer from single letters: onset "s/t" for a syllable starting with 's', "d" for 'd';
// vowel "ae" for a first vowel 'a', "ao" for 'o'; coda "t" for a last letter 't'; "-" otherwise.
struct LetterToSoundTrees {
  std::string onset = "((c3 is s) ((s/t)) ((c3 is d) ((d)) ((-))))";
  std::string vowel = "((c9 is a) ((ae)) ((c9 is o) ((ao)) ((-))))";
  std::string coda = "((c3 is t) ((t)) ((-)))";
};

// An unknown-word analyser over a syllable model and three trees written to a temporary folder.
struct LetterToSound {
  explicit LetterToSound(const std::string& syllable_ends = "a", const LetterToSoundTrees& trees = {}) {
    ScriptedInputStream model_bytes(SyllableCutModel(syllable_ends));
    EXPECT_TRUE(syllable_model.LoadFromStream(model_bytes));
    WriteTrees(trees);
    EXPECT_TRUE(analyzer.Load(dir.Path().string().c_str()));
  }

  void WriteTrees(const LetterToSoundTrees& trees) const {
    dir.Write("g2p_l.tree", trees.onset);
    dir.Write("g2p_l.desc", ColumnDescription(11));
    dir.Write("g2p_v.tree", trees.vowel);
    dir.Write("g2p_v.desc", ColumnDescription(18));
    dir.Write("g2p_r.tree", trees.coda);
    dir.Write("g2p_r.desc", ColumnDescription(11));
  }

  TempDir dir;
  dwsinger2::CrfClassifier syllable_model;
  dwsinger2::EnglishUnknownWordAnalyzer analyzer{syllable_model};
};

}  // namespace dwtest
