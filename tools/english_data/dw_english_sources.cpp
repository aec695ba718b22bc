#include "tools/english_data/dw_english_sources.h"

#include <sstream>
#include <vector>

namespace dwtools {

namespace {

const std::vector<std::string> COARSE_TAGS = {"n", "v", "j", "dt", "punc", "in", "to", "cc", "cd", "rb", "prp", "pos", "uh"};

const char* const ONES[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
const char* const TEENS[] = {"ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                             "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
const char* const TENS[] = {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};

// Transducer text built state by state.
class Transducer {
 public:
  unsigned long NewState() { return next_++; }
  void Arc(unsigned long from, unsigned long to, const std::string& input, const std::string& output) {
    text_ += std::to_string(from) + "\t" + std::to_string(to) + "\t" + input + "\t" + output + "\n";
  }
  void Final(unsigned long state) { finals_ += std::to_string(state) + "\n"; }
  std::string Text() const { return text_ + finals_; }

 private:
  unsigned long next_ = 0;
  std::string text_;
  std::string finals_;
};

// A group of digits read as 0 to 999: entered at `exact` for exactly three digits (leading zeros
// allowed) or at `leading` for one to three digits without a leading zero; it ends in `zero` when
// the group read as 0 and in `nonzero` otherwise.
struct Group {
  unsigned long exact, leading, zero, nonzero;
};

Group AddGroup(Transducer& t) {
  Group g{t.NewState(), t.NewState(), t.NewState(), t.NewState()};
  const unsigned long hundreds_zero = t.NewState(), hundreds = t.NewState(), hundred_word = t.NewState();
  const unsigned long tens_zero = t.NewState(), tens_nonzero = t.NewState(), teen = t.NewState(), tens = t.NewState();
  const auto digit = [](int d) { return std::to_string(d); };
  t.Arc(g.exact, hundreds_zero, "0", "<eps>");
  for (int d = 1; d <= 9; ++d) {
    t.Arc(g.exact, hundred_word, digit(d), ONES[d]);
    t.Arc(g.leading, hundred_word, digit(d), ONES[d]);
    t.Arc(g.leading, g.nonzero, digit(d), ONES[d]);
  }
  t.Arc(hundred_word, hundreds, "<eps>", "hundred");
  // The tens digit, from a group with or without hundreds so far, and from the start of a short group.
  for (const auto& [from, to_zero] : {std::pair{hundreds_zero, tens_zero}, std::pair{hundreds, tens_nonzero}}) {
    t.Arc(from, to_zero, "0", "<eps>");
    t.Arc(from, teen, "1", "<eps>");
    for (int d = 2; d <= 9; ++d) t.Arc(from, tens, digit(d), TENS[d]);
  }
  t.Arc(g.leading, teen, "1", "<eps>");
  for (int d = 2; d <= 9; ++d) t.Arc(g.leading, tens, digit(d), TENS[d]);
  // The ones digit.
  t.Arc(tens_zero, g.zero, "0", "<eps>");
  t.Arc(tens_nonzero, g.nonzero, "0", "<eps>");
  t.Arc(tens, g.nonzero, "0", "<eps>");
  for (int d = 0; d <= 9; ++d) t.Arc(teen, g.nonzero, digit(d), TEENS[d]);
  for (int d = 1; d <= 9; ++d) {
    for (unsigned long from : {tens_zero, tens_nonzero, tens}) t.Arc(from, g.nonzero, digit(d), ONES[d]);
  }
  return g;
}

}  // namespace

std::string PosClassText() {
  return "n: nn nns nnp nnps\n"
         "v: vb vbd vbg vbn vbp vbz md\n"
         "j: jj jjr jjs\n"
         "dt: dt pdt wdt\n"
         "punc: punc\n"
         "in: in of\n"
         "to: to\n"
         "cc: cc\n"
         "cd: cd\n"
         "rb: rb rbr rbs rp wrb\n"
         "prp: prp wp ex\n"
         "pos: pos\n"
         "uh: uh fw sym ls\n";
}

std::map<std::string, std::string> CoarseTagOfPennTag() {
  std::map<std::string, std::string> coarse_of;
  std::istringstream lines(PosClassText());
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string coarse;
    words >> coarse;
    coarse.pop_back();  // the ':' after the class
    for (std::string tag; words >> tag;) coarse_of[tag] = coarse;
  }
  return coarse_of;
}

std::string WordClassText() {
  return "det: the a an this that these those\n"
         "pron: i you he she it we they me him her us them my your his its our their\n"
         "prep: of in on at for with from by about into over after under through\n"
         "conj: and or but so because if\n"
         "aux: is are was were be been am do does did have has had will would can could shall should may might "
         "must\n"
         "wh: what who which where when why how\n";
}

std::string EnglishConfText() {
  return "VOWELS = aa, ae, ah, ao, aw, ax, ay, eh, er, ey, ih, iy, ow, oy, uh, uw\n"
         "SILENCE_PHONEME = sil\n"
         "PAUSE_PHONEME = pau\n"
         "LINKING_RULES = *,*:LINK_Y\n"
         "LINK_Y = t,y:ch,<null>; d,y:jh,<null>\n"
         // Each English phoneme as the Japanese phonemes closest to it: diphthongs become two vowels,
         // sounds Japanese lacks their usual loanword stand-ins (l as r, th as s, dh as z), the doubled and
         // syllabic forms their plain sound, and ng and nn the moraic nasal. The lexicon writes the r-coloured
         // schwa "axr" as "er", which gets the same rule.
         "PHONEME_CONVERSION_RULES_TO_JAPANESE = "
         "aa:a; ae:a; ah:a; ax:a; ao:o; aw:a,u; axr:a; er:a; ay:a,i; eh:e; ey:e,i; ih:i; iy:i; ow:o,u; oy:o,i; "
         "uh:u; uw:u; b:b; ch:ch; d:d; dd:d; dh:z; f:f; g:g; hh:h; jh:j; jjh:j; k:k; l:r; ll:r; m:m; mm:m; "
         "n:n; nn:N; ng:N; p:p; r:r; s:s; sh:sh; t:t; tt:t; th:s; v:v; w:w; y:y; z:z; zh:j; zz:z; cl:cl\n";
}

const std::vector<std::string>& CoarseTags() { return COARSE_TAGS; }

std::string NumberTransducerText() {
  Transducer t;
  const unsigned long start = t.NewState();
  const unsigned long whole = t.NewState();
  const Group millions = AddGroup(t), thousands = AddGroup(t), units = AddGroup(t);
  const unsigned long after_millions = t.NewState(), after_thousands = t.NewState();
  t.Arc(start, millions.leading, "<eps>", "<eps>");
  t.Arc(start, thousands.leading, "<eps>", "<eps>");
  t.Arc(start, units.leading, "<eps>", "<eps>");
  t.Arc(start, whole, "0", "zero");
  t.Arc(millions.nonzero, after_millions, "<eps>", "million");
  t.Arc(thousands.nonzero, after_thousands, "<eps>", "thousand");
  t.Arc(thousands.zero, after_thousands, "<eps>", "<eps>");
  for (const auto& [from, to] : {std::pair{after_millions, thousands.exact}, std::pair{after_thousands, units.exact}}) {
    t.Arc(from, to, ",", "<eps>");
    t.Arc(from, to, "<eps>", "<eps>");
  }
  t.Arc(units.nonzero, whole, "<eps>", "<eps>");
  t.Arc(units.zero, whole, "<eps>", "<eps>");
  const unsigned long point = t.NewState(), decimals = t.NewState();
  t.Arc(whole, point, ".", "point");
  for (int d = 0; d <= 9; ++d) {
    t.Arc(point, decimals, std::to_string(d), ONES[d]);
    t.Arc(decimals, decimals, std::to_string(d), ONES[d]);
  }
  t.Final(whole);
  t.Final(decimals);
  return t.Text();
}

}  // namespace dwtools
