#pragma once

#include <map>
#include <string>
#include <vector>

namespace dwtest {

// A syllable model that ends a syllable after each letter of `ends` ("1") and continues after every
// other lower-case letter ("0").
std::string SyllableCutModel(const std::string& ends);

// A tree description (a header, then one question name per column) naming the columns c0 to c(count - 1).
std::string ColumnDescription(int count);

// Letter-to-sound trees that answer from single letters: onset "s/t" for a syllable starting with 's',
// "d" for 'd'; vowel "ae" for a first vowel 'a', "ao" for 'o'; coda "t" for a last letter 't'; "-" otherwise.
struct LetterToSoundTrees {
  std::string onset = "((c3 is s) ((s/t)) ((c3 is d) ((d)) ((-))))";
  std::string vowel = "((c9 is a) ((ae)) ((c9 is o) ((ao)) ((-))))";
  std::string coda = "((c3 is t) ((t)) ((-)))";
};

// The ".tree" and ".desc" files of g2p_l, g2p_v and g2p_r by file name.
std::map<std::string, std::string> LetterToSoundFiles(const LetterToSoundTrees& trees);
// Writes the ".tree" and ".desc" files of g2p_l, g2p_v and g2p_r into `folder`, creating it.
void WriteLetterToSoundTrees(const std::string& folder, const LetterToSoundTrees& trees = {});

// A ToBI model that labels a phrase "H-H%" when a question mark follows its last word, else "L-L%".
std::string QuestionTobiModel();

// The phrase analyser's two models over the coarse `tags`: every break sequence equally likely, and a break
// between two units when the first one is punctuation ("punc", which `tags` must hold).
std::string EvenBreakNgram();
std::string BreakAfterPunctuationNgram(const std::vector<std::string>& tags);

// A tiny English data set of about forty words: every source file of the "en_US" folder keyed by its name
// ("/english.conf"), the letter-to-sound files under "/g2p/". Phonemes are CMU symbols; "what you" links
// into "w,ah1,ch / uw"; a "?" ends a phrase with "H-H%", anything else with "L-L%".
std::map<std::string, std::string> SmallEnglishData();

// Writes the files into `directory`/en_US, creating the folders.
void WriteEnglishFolder(const std::string& directory, const std::map<std::string, std::string>& files);

// Writes the files (by default the small data set) into `directory`/en_US and adds "dict.bin" compiled
// from them; throws std::runtime_error when loading or compiling fails.
void WriteCompiledEnglishFolder(const std::string& directory,
                                const std::map<std::string, std::string>& files = SmallEnglishData());

}  // namespace dwtest
