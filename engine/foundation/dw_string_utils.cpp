/*
 * Trims, recases and classifies short texts byte by byte, without consulting the locale. The blank
 * tests and the trimming draw on one shared set, so they agree on what a blank is. The flag tests
 * share one matcher and differ in the words they pass; an empty or unknown text matches neither
 * side.
 */
#include "engine/foundation/dw_string_utils.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace dwsinger2 {

namespace {

char LowerAscii(char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch; }
char UpperAscii(char ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch; }

std::string Lowered(std::string s) {
  ToLower(s);
  return s;
}

bool IsQuote(char ch) { return ch == '"' || ch == '\''; }

// Flag words: a single byte is judged by itself, anything longer by its lower-cased text.
bool MatchesFlag(const std::string& s, const char* bytes, std::initializer_list<const char*> words) {
  if (s.size() == 1) return std::string_view(bytes).find(s[0]) != std::string_view::npos;
  const std::string lowered = Lowered(s);
  return std::find(words.begin(), words.end(), lowered) != words.end();
}

}  // namespace

bool IsBlank(char ch) { return GetBlanks().find(ch) != std::string::npos; }

const std::string& GetBlanks() {
  static const std::string BLANK_STR(" \t\r\n");
  return BLANK_STR;
}

std::string& CutBlanks(std::string& s) {
  const size_t first = FindFirstNotOfBlank(s, 0);
  if (first == std::string::npos) {
    s.clear();
    return s;
  }
  const size_t last = s.find_last_not_of(GetBlanks());
  // The tail goes first because erasing the front would shift `last`: for "  ab " the positions
  // are 2 and 3, leaving "  ab", then "ab".
  s.erase(last + 1);
  s.erase(0, first);
  return s;
}

std::string& CutBlanksAndQuotations(std::string& s) {
  CutBlanks(s);
  // The size test keeps a lone quote from serving as both ends. Blanks inside the quotes stay,
  // since trimming came before.
  if (s.size() >= 2 && IsQuote(s.front()) && s.front() == s.back()) {
    s.pop_back();
    s.erase(0, 1);
  }
  return s;
}

size_t FindFirstOfBlank(const std::string& s) { return s.find_first_of(GetBlanks()); }

size_t FindFirstNotOfBlank(const std::string& s, size_t pos) { return s.find_first_not_of(GetBlanks(), pos); }

void ToLower(std::string& s) {
  for (char& ch : s) ch = LowerAscii(ch);
}

void ToUpper(std::string& s) {
  for (char& ch : s) ch = UpperAscii(ch);
}

bool IsAlphabet(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

bool IsNumber(char ch) { return ch >= '0' && ch <= '9'; }

bool IsOnFlag(const std::string& s) { return MatchesFlag(s, "1Tt", {"true", "on"}); }

bool IsOffFlag(const std::string& s) { return MatchesFlag(s, "0Ff", {"false", "off"}); }

bool IsInteger(const std::string& s) {
  if (s.empty()) return false;
  const size_t digits = s[0] == '-' ? 1 : 0;
  // Checks the form only: a digit run of any length passes, so converting it can still overflow.
  return std::all_of(s.begin() + static_cast<std::ptrdiff_t>(digits), s.end(), IsNumber);
}

int JudgeBoolStr(const std::string& s) {
  // The word lists differ from those of IsOnFlag and IsOffFlag: "on" and "off" give 0 here.
  if (MatchesFlag(s, "1Tt", {"ok", "true"})) return 1;
  if (MatchesFlag(s, "0Ff", {"ng", "false"})) return -1;
  return 0;
}

std::string PassOrConvertFromUtf8ToWide(const std::string& path) { return path; }

}  // namespace dwsinger2
