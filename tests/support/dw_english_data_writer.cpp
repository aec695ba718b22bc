/*
 * Builds a small English data set in memory, as a map from file name to content, and puts it on
 * disk. SmallEnglishData gathers fixed texts, generated n-grams, CRF models and letter-to-sound
 * trees; WriteEnglishFolder writes such a map out, and WriteCompiledEnglishFolder then has
 * EnglishTextAnalyzer load the folder and save its compiled dictionary. The files depend on each
 * other's names: the tags in the part-of-speech table and the class file are those of TAGS, and
 * the class names are those of COARSE_TAGS.
 */
#include "tests/support/dw_english_data_writer.h"

#include <stdexcept>
#include <vector>

#include "engine/text/dw_english_text_analyzer.h"
#include "tests/support/dw_crf_model_writer.h"
#include "tests/support/dw_language_data.h"

namespace dwtest {

namespace {

// The detailed tags: those of the built-in unknown-word and number entries, then the fixture's own.
const std::vector<std::string> TAGS = {"nnp", "jj", "nn", "nns", "vbn", "vbg", "vb",  "vbd", "vbz",
                                       "rb",  "vbp", "nnps", "cd", "dt", "prp", "in", "wp", "punc"};
// These are the class names on the left of "/pos.class". The phrase n-gram is generated from this
// list, so a class added to one has to be added to the other.
const std::vector<std::string> COARSE_TAGS = {"n", "v", "j", "dt", "in", "punc"};

std::string Join(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

// Every tag pair is possible; a determiner or adjective leads to a noun, a pronoun or noun to a verb.
std::string TagNgram() {
  std::string text = "Ngram_2 2\n" + Join(TAGS) + "\n" + Join(TAGS) + "\n";
  const std::map<std::pair<std::string, std::string>, int> likely = {
      {{"dt", "nn"}, 50}, {{"jj", "nn"}, 20}, {{"prp", "vbz"}, 20}, {{"prp", "vbd"}, 20},
      {{"nn", "vbz"}, 20}, {{"nnp", "vbz"}, 20}, {{"vbz", "dt"}, 20}, {{"punc", "prp"}, 10}};
  // Writes all 18 x 18 = 324 pairs, so no pair lacks a count. After "dt", "nn" has 50 and the
  // other 17 tags 1 each, which gives "nn" 50 of 67.
  for (const std::string& first : TAGS) {
    for (const std::string& second : TAGS) {
      const auto found = likely.find({first, second});
      text += first + " " + second + " : " + std::to_string(found == likely.end() ? 1 : found->second) + "\n";
    }
  }
  return text;
}

// Ten arcs lead from state 0 to state 1, one per digit, and the last line makes state 1 final. No
// arc leaves state 1, so exactly one digit is accepted: "7" gives "seven".
std::string NumberTransducer() {
  static const char* const DIGITS[] = {"zero", "one", "two", "three", "four",
                                       "five", "six", "seven", "eight", "nine"};
  std::string text;
  for (int d = 0; d < 10; ++d) text += "0\t1\t" + std::to_string(d) + "\t" + DIGITS[d] + "\n";
  return text + "1\n";
}

// POS holds the coarse class names here, not the detailed tags. "record" has two entries told
// apart by it: the noun is stressed on the first syllable, the verb on the second.
const char* const SYSTEM_DICT =
    "the [dh,ah0] POS=dt\n"
    "a [ah0] POS=dt\n"
    "an [ae1,n] POS=dt\n"
    "cat [k,ae1,t] POS=n\n"
    "cats [k,ae1,t,s] POS=n\n"
    "dog [d,ao1,g] POS=n\n"
    "john [jh,aa1,n] POS=n\n"
    "john's [jh,aa1,n,z] POS=n\n"
    "mary [m,eh1|r,iy0] POS=n,SYLLABLE=2\n"
    "sing [s,ih1,ng] POS=v\n"
    "sings [s,ih1,ng,z] POS=v\n"
    "song [s,ao1,ng] POS=n\n"
    "songs [s,ao1,ng,z] POS=n\n"
    "love [l,ah1,v]\n"
    "loves [l,ah1,v,z] POS=v\n"
    "you [y,uw1]\n"
    "i [ay1]\n"
    "it [ih1,t]\n"
    "is [ih1,z]\n"
    "what [w,ah1,t]\n"
    "did [d,ih1,d]\n"
    "happy [hh,ae1|p,iy0] SYLLABLE=2\n"
    "glad [g,l,ae1,d]\n"
    "little [l,ih1|t,ah0,l] SYLLABLE=3\n"
    "water [w,ao1|t,er0] SYLLABLE=2\n"
    "music [m,y,uw1|z,ih0,k] SYLLABLE=2\n"
    "hello [hh,ah0|l,ow1] SYLLABLE=3\n"
    "world [w,er1,l,d]\n"
    "star [s,t,aa1,r]\n"
    "record [r,eh1|k,er0,d] POS=n,SYLLABLE=3\n"
    "record [r,ih0|k,ao1,r,d] POS=v,SYLLABLE=2\n"
    "zero [z,iy1|r,ow0] SYLLABLE=2\n"
    "one [w,ah1,n]\n"
    "two [t,uw1]\n"
    "three [th,r,iy1]\n"
    "four [f,ao1,r]\n"
    "five [f,ay1,v]\n"
    "six [s,ih1,k,s]\n"
    "seven [s,eh1|v,ah0,n] SYLLABLE=3\n"
    "eight [ey1,t]\n"
    "nine [n,ay1,n]\n";

// These are detailed tags, each with a score. "love" and "record" score "nn" and "vb" alike, so
// the table alone cannot decide between them; the tag n-gram can, with 50 for "nn" after "dt"
// against 1 for "vb".
const char* const POS_TABLE =
    "lexicon\n"
    "(\"the\" ((dt 0)) ())\n"
    "(\"a\" ((dt 0)) ())\n"
    "(\"an\" ((dt 0)) ())\n"
    "(\"cat\" ((nn 0)) ())\n"
    "(\"cats\" ((nns 0)) ())\n"
    "(\"dog\" ((nn 0)) ())\n"
    "(\"john\" ((nnp 0)) ())\n"
    "(\"mary\" ((nnp 0)) ())\n"
    "(\"sing\" ((vb -0.1) (vbp -1)) ())\n"
    "(\"sings\" ((vbz 0)) ())\n"
    "(\"song\" ((nn 0)) ())\n"
    "(\"songs\" ((nns 0)) ())\n"
    "(\"love\" ((nn -0.7) (vb -0.7)) ())\n"
    "(\"loves\" ((vbz 0)) ())\n"
    "(\"record\" ((nn -0.7) (vb -0.7)) ())\n"
    "(\"you\" ((prp 0)) ())\n"
    "(\"i\" ((prp 0)) ())\n"
    "(\"it\" ((prp 0)) ())\n"
    "(\"is\" ((vbz 0)) ())\n"
    "(\"what\" ((wp 0)) ())\n"
    "(\"did\" ((vbd 0)) ())\n"
    "(\"happy\" ((jj 0)) ())\n"
    "(\"glad\" ((jj 0)) ())\n"
    "(\"little\" ((jj 0)) ())\n"
    "(\"water\" ((nn 0)) ())\n"
    "(\"music\" ((nn 0)) ())\n"
    "(\"hello\" ((nn 0)) ())\n"
    "(\"world\" ((nn 0)) ())\n"
    "(\"star\" ((nn 0)) ())\n"
    "(\".\" ((punc 0)) ())\n"
    "(\",\" ((punc 0)) ())\n"
    "(\"?\" ((punc 0)) ())\n"
    "(\"!\" ((punc 0)) ())\n";

}  // namespace

std::string QuestionTobiModel() {
  CrfModelContent content;
  content.column_count = dwsinger2::EnglishTobiAnalyzer::NUM_FEATURES;
  content.labels = {"L-L%", "H-H%"};
  content.templates = {"U00:%x[0,9]"};  // the punctuation after the phrase's last word
  for (const char* punc : {"-", "none", "question", "exclamation", "period", "comma", "semi-colon"}) {
    const bool question = std::string(punc) == "question";
    // Weights follow the order of `labels`: "question" gives 0 to "L-L%" and 1 to "H-H%", and
    // every other value the reverse. The listed values are the only ones with a feature.
    content.features[std::string("U00:") + punc] = {question ? 0.0f : 1.0f, question ? 1.0f : 0.0f};
  }
  return WriteCrfModel(content);
}

// All four pairs of B and NB have the count 1, so the previous break says nothing about the next
// and the choice is left to the tag model.
std::string EvenBreakNgram() { return "Ngram_2 2\nB NB\nB NB\nB B : 1\nB NB : 1\nNB B : 1\nNB NB : 1\n"; }

std::string BreakAfterPunctuationNgram(const std::vector<std::string>& tags) {
  // The window of a juncture holds the tags of the units before and after it.
  std::string text = "Ngram_2 3\n" + Join(tags) + "\nB NB\n";
  // Only the tag before the juncture decides; the one after it is there to fill the window. A pair
  // starting with "punc" gives B 50 of 51, any other pair NB 50 of 51. Six tags make 36 windows
  // and 72 lines.
  for (const std::string& before : tags) {
    const bool punc = before == "punc";
    for (const std::string& after : tags) {
      text += before + " " + after + " B : " + (punc ? "50" : "1") + "\n";
      text += before + " " + after + " NB : " + (punc ? "1" : "50") + "\n";
    }
  }
  return text;
}

std::string SyllableCutModel(const std::string& ends) {
  CrfModelContent content;
  content.labels = {"0", "1"};
  content.templates = {"U00:%x[0,0]"};
  // The template reads only the current letter, in column 0, so the default column count of 1 is
  // enough. With "aeiouy" as `ends`, the letters of "cat" favour 0, 1, 0, which ends a syllable
  // after the "a". Characters outside a to z have no feature and favour neither label.
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    const bool end = ends.find(letter) != std::string::npos;
    content.features[std::string("U00:") + letter] = {end ? 0.0f : 1.0f, end ? 1.0f : 0.0f};
  }
  return WriteCrfModel(content);
}

// A count of 2 gives "((name)(c0)(c1))".
std::string ColumnDescription(int count) {
  std::string description = "((name)";
  for (int c = 0; c < count; ++c) description += "(c" + std::to_string(c) + ")";
  return description + ")";
}

std::map<std::string, std::string> LetterToSoundFiles(const LetterToSoundTrees& trees) {
  // The column counts must cover the questions of the trees: the default onset and coda trees ask
  // about c3, within c0 to c10, and the vowel tree about c9, within c0 to c17.
  return {{"g2p_l.tree", trees.onset}, {"g2p_l.desc", ColumnDescription(11)},
          {"g2p_v.tree", trees.vowel}, {"g2p_v.desc", ColumnDescription(18)},
          {"g2p_r.tree", trees.coda},  {"g2p_r.desc", ColumnDescription(11)}};
}

void WriteLetterToSoundTrees(const std::string& folder, const LetterToSoundTrees& trees) {
  for (const auto& [name, bytes] : LetterToSoundFiles(trees)) WriteDataFile(folder + "/" + name, bytes);
}

std::map<std::string, std::string> SmallEnglishData() {
  std::map<std::string, std::string> files;
  // LINK_T turns a "t" before "y" into "ch" and drops the "y", so "w,ah1,t" and "y,uw1" become
  // "w,ah1,ch" and "uw1".
  files["/english.conf"] =
      "VOWELS = aa, ae, ah, ao, aw, ay, eh, er, ey, ih, iy, ow, oy, uh, uw\n"
      "SILENCE_PHONEME = sil\n"
      "PAUSE_PHONEME = pau\n"
      "LINKING_RULES = *,*:LINK_T\n"
      "LINK_T = t,y:ch,<null>\n";
  files["/number.fst"] = NumberTransducer();
  files["/pos.ngram.bin"] = TagNgram();
  files["/pos.table"] = POS_TABLE;
  // Each of the 18 tags in TAGS stands under exactly one class.
  files["/pos.class"] =
      "n: nn nns nnp nnps prp\n"
      "v: vb vbz vbd vbn vbg vbp\n"
      "j: jj rb cd\n"
      "dt: dt\n"
      "in: in wp\n"
      "punc: punc\n";
  files["/phrase.ngram.bin"] = EvenBreakNgram();
  files["/phrase_pos.ngram.bin"] = BreakAfterPunctuationNgram(COARSE_TAGS);
  files["/word.class"] =
      "det: the a an\n"
      "pron: i you it\n"
      "aux: is did\n"
      "wh: what\n"
      "name: john mary\n"
      "j: glad\n";
  files["/system.dict"] = SYSTEM_DICT;
  files["/tobi.bin"] = QuestionTobiModel();
  files["/ssep.bin"] = SyllableCutModel("aeiouy");
  // The empty braces select the default trees declared in LetterToSoundTrees.
  for (const auto& [name, bytes] : LetterToSoundFiles({})) files["/g2p/" + name] = bytes;
  return files;
}

void WriteEnglishFolder(const std::string& directory, const std::map<std::string, std::string>& files) {
  // Names must start with a slash, as nothing else separates them from the folder: "/pos.table"
  // becomes "en_US/pos.table" under `directory`.
  for (const auto& [name, bytes] : files) WriteDataFile(directory + "/en_US" + name, bytes);
}

void WriteCompiledEnglishFolder(const std::string& directory, const std::map<std::string, std::string>& files) {
  WriteEnglishFolder(directory, files);
  dwsinger2::EnglishTextAnalyzer analyzer;
  // The source files have to be on disk before Load reads them, and the analyzer must be loaded
  // before it can save. Both calls take the parent of "en_US". When either fails, the files
  // already written stay there.
  if (!analyzer.Load(directory, "", false)) throw std::runtime_error("the small English data set does not load");
  if (!analyzer.SaveCompiledDict(directory)) throw std::runtime_error("the small English data set does not compile");
}

}  // namespace dwtest
