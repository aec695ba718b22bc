/*
 * Builds a miniature French data set as text and passes it on either as a folder of files or as
 * dictionary entries. SmallFrenchData fills in the configuration and the word list and takes the
 * transducer from FrenchG2p, which strings together arc lines and final-state lines.
 * WriteFrenchFolder and FrenchEntries::AddPlain use the same three strings under the same file
 * names.
 */
#include "tests/support/dw_french_data_writer.h"

namespace dwtest {

namespace {

const char* const LETTERS = "abcdefghijklmnopqrstuvwxyz";

std::string Arc(unsigned long from, unsigned long to, const std::string& input, const std::string& output) {
  return std::to_string(from) + "\t" + std::to_string(to) + "\t" + input + "\t" + output + "\t0\n";
}

}  // namespace

std::string FrenchG2p(unsigned long letter_limit) {
  // States 1 to `last` have read letters; the liaison marker then leads through three more states.
  const unsigned long last = letter_limit == 0 ? 1 : letter_limit;
  // With letter_limit 3 the letter states are 1 to 3 and the marker's states are 4, 5 and 6.
  const unsigned long open = last + 1;
  std::string text;
  for (const char* letter = LETTERS; *letter != '\0'; ++letter) {
    const std::string symbol(1, *letter);
    // The first letter is written without a comma, so "ab" gives "a,b". State 0 is not final, so
    // an empty spelling is refused.
    text += Arc(0, 1, symbol, symbol);
    for (unsigned long state = 1; state <= last; ++state) {
      // Without a limit, state 1 loops on itself for any number of letters. With limit 3, state 3
      // has no letter arc, so a fourth letter finds no path.
      if (letter_limit == 0) {
        text += Arc(state, state, symbol, "," + symbol);
      } else if (state < last) {
        text += Arc(state, state + 1, symbol, "," + symbol);
      }
    }
  }
  // Every letter state is final and also leads into the marker, so a word passes with or without
  // it: "ab<l>" gives "a,b,z".
  for (unsigned long state = 1; state <= last; ++state) {
    text += Arc(state, open, "<", "<eps>");
    text += std::to_string(state) + "\n";
  }
  text += Arc(open, open + 1, "l", ",z");
  text += Arc(open + 1, open + 2, ">", "<eps>");
  text += std::to_string(open + 2) + "\n";
  return text;
}

FrenchData SmallFrenchData(unsigned long letter_limit) {
  std::string lower_rules;
  for (const char* letter = LETTERS; *letter != '\0'; ++letter) {
    // Yields "A:a;B:b;" and so on; the semicolon after the last pair separates it from the
    // accented pair appended below.
    lower_rules += std::string(1, static_cast<char>(*letter - 'a' + 'A')) + ":" + *letter + ";";
  }
  lower_rules += "É:é";
  FrenchData data;
  data.conf =
      "LOWER_RULES = " + lower_rules + "\n" +
      "MULTIBYTE_CHARS = é, è, à, ç, É\n"
      "NORMALIZATION_RULES = ’:', `:'\n"
      "VOWELS = a, e, i, o, u, y\n"
      "SEMIVOWELS = j, w\n"
      "ELISIONS = l:l, d:d\n"
      "VOWEL_CHARS = a,e,i,o,u,y,é,è,à\n"
      "VOWEL_STRETCH_RULES = a:a,a; e:e,e; i:i,i; o:o,o; u:u,u; y:y,y\n";
  data.system_dict =
      "le [l,e]\n"
      "la [l,a]\n"
      "les [l,e] LIAISON=off\n"
      "les [l,e,z] LIAISON=on\n"
      "usa [y|e,s|a] LIAISON=off\n"
      "usa [y|e,s|a,z] LIAISON=on\n"
      "petit [p,e|t,i] LIAISON=off\n"
      "petit [p,e|t,i,t] LIAISON=on\n"
      "amis [a|m,i]\n"
      "ami [a|m,i]\n"
      "arbre [a,r|b,r,e]\n"
      "homme [o,m]\n"
      "il [i,l]\n"
      "pleut [p,l,o]\n"
      "neige [n,e,j]\n"
      "bonjour [b,o,n|j,u,r]\n"
      "et [e]\n"
      "été [e|t,e]\n"
      "mot [m,o]\n"
      "chat [ch,a]\n"
      "oui [w,i]\n";
  data.g2p = FrenchG2p(letter_limit);
  return data;
}

void WriteFrenchFolder(const std::string& directory, const FrenchData& data) {
  const std::string folder = directory + "/fr_FR";
  WriteDataFile(folder + "/french.conf", data.conf);
  WriteDataFile(folder + "/system.dict", data.system_dict);
  WriteDataFile(folder + "/g2p.wfst", data.g2p);
}

void FrenchEntries::AddPlain(const FrenchData& data) {
  Add("/french.conf", data.conf);
  Add("/system.dict", data.system_dict);
  Add("/g2p.wfst", data.g2p);
}

}  // namespace dwtest
