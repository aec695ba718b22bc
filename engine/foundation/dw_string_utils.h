#pragma once

#include <string>

namespace dwsinger2 {

// Blanks are space, TAB, CR and LF; every blank test of the engine uses this set.
bool IsBlank(char ch);
const std::string& GetBlanks();

// Removes blanks at both ends of `s` in place; returns `s`.
std::string& CutBlanks(std::string& s);
// CutBlanks, then removes one pair of equal enclosing quotes (double or single); returns `s`.
std::string& CutBlanksAndQuotations(std::string& s);

// Position of the first blank in `s`, or npos.
size_t FindFirstOfBlank(const std::string& s);
// First position at or after `pos` holding a non-blank, or npos.
size_t FindFirstNotOfBlank(const std::string& s, size_t pos);

// Change the case of ASCII letters only; every other byte stays.
void ToLower(std::string& s);
void ToUpper(std::string& s);

bool IsAlphabet(char ch);
bool IsNumber(char ch);

// "1", "T", "t", or "true"/"on" in any case.
bool IsOnFlag(const std::string& s);
// "0", "F", "f", or "false"/"off" in any case.
bool IsOffFlag(const std::string& s);

// An optional leading '-' followed by ASCII digits only; a lone "-" counts as an integer.
bool IsInteger(const std::string& s);

// 1 for a yes word ("1", "T", "t", "ok", "true"), -1 for a no word ("0", "F", "f", "ng", "false"), else 0.
int JudgeBoolStr(const std::string& s);

// The path in the form the platform's file functions take; UTF-8 is taken as it is here.
std::string PassOrConvertFromUtf8ToWide(const std::string& path);

}  // namespace dwsinger2
