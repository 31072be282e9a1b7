#include "text/normalise.hpp"

#include <array>

#include "language/errors.hpp"
#include "language/operators.hpp"
#include "text/check.hpp"
#include "text/strings.hpp"

namespace kalvor::detail {
namespace {

constexpr std::string_view kPiText = "3.141592653589793";  // 4 * atan(1), 16 significant digits
constexpr std::string_view kEText = "2.718281828459045";   // exp(1), 16 significant digits

// The function names in the order they are replaced (the operator table's order), in groups that
// are skipped where the text lacks their key. The exponentials share their key "e" with the
// constant and are handled apart.
struct NameGroup {
  std::string_view key;      // empty: always
  std::string_view letters;  // the group's functions, by their letters
};

constexpr std::array<NameGroup, 8> kNameGroups{{
    {"ru", "r"}, {"abs", "\xA3"}, {"", "q"}, {"sin", "hubs"}, {"cos", "ivdc"}, {"tan", "jwat"}, {"cot", "ko"},
    {"log", "mnl"},
}};

void LowerCase(std::string& text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
}

// Repeats whole passes until no two signs stand together: 5---3 becomes 5+-3, then 5-3.
void FoldSigns(std::string& text) {
  while (Contains(text, "--") || Contains(text, "++") || Contains(text, "+-") || Contains(text, "-+")) {
    ReplaceAll(text, "++", "+");
    ReplaceAll(text, "--", "+");
    ReplaceAll(text, "+-", "-");
    ReplaceAll(text, "-+", "-");
  }
}

// A minus before a function letter would only negate the ignored left operand of the function,
// so it becomes a multiplication by -1.
void ReplaceName(std::string& text, std::string& checkCopy, std::string_view name, char letter) {
  const char minusLetter[] = {'-', letter};
  const char minusOneTimes[] = {'-', '1', '*', letter};
  ReplaceAll(text, name, std::string_view(&letter, 1));
  ReplaceAll(text, std::string_view(minusLetter, 2), std::string_view(minusOneTimes, 4));
  RemoveAll(checkCopy, name);
}

void ReplaceFunction(std::string& text, std::string& checkCopy, char letter) {
  ReplaceName(text, checkCopy, OperatorOf(letter)->name, letter);
}

// The exponential's name is parked as "tmp" while every remaining "e" becomes the constant.
void ReplaceExponentials(std::string& text, std::string& checkCopy) {
  if (!Contains(text, "e")) return;
  for (const char letter : {'f', 'g'}) ReplaceFunction(text, checkCopy, letter);
  const std::string_view exp = OperatorOf('e')->name;
  ReplaceAll(text, exp, "tmp");
  RemoveAll(checkCopy, exp);
  ReplaceAll(text, "e", kEText);
  RemoveAll(checkCopy, "e");
  ReplaceName(text, checkCopy, "tmp", 'e');
}

void ReplaceNames(std::string& text, std::string& checkCopy) {
  for (const NameGroup& group : kNameGroups) {
    if (!group.key.empty() && !Contains(text, group.key)) continue;
    for (const char letter : group.letters) ReplaceFunction(text, checkCopy, letter);
  }
  ReplaceExponentials(text, checkCopy);
}

// Gives every number a digit before its point: .5 becomes 0.5. One pass that gives the same text
// as rescanning after each insertion; the scan stops once fewer than two characters are left, so
// a lone "." stays as it is.
void AddLeadingZeros(std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  std::size_t i = 0;
  while (text.size() - i >= 2) {
    const std::size_t point = text.find('.', i);
    if (point == std::string::npos) break;
    out.append(text, i, point - i);
    if (out.empty() || !IsDigit(out.back())) out += '0';
    out += '.';
    i = point + 1;
  }
  out.append(text, i, std::string::npos);
  text.swap(out);
}

}  // namespace

std::int16_t Normalise(std::string& text) {
  LowerCase(text);
  RemoveAll(text, " ");
  ReplaceAll(text, ",", ".");
  ReplaceAll(text, "[", "(");
  ReplaceAll(text, "]", ")");
  ReplaceAll(text, "{", "(");
  ReplaceAll(text, "}", ")");
  FoldSigns(text);
  if (std::int16_t error = CheckDoubledSymbols(text)) return error;

  std::string checkCopy = text;
  ReplaceAll(text, "pi", kPiText);
  RemoveAll(checkCopy, "pi");
  ReplaceNames(text, checkCopy);
  if (std::int16_t error = CheckAdmissibleChars(std::move(checkCopy))) return error;

  if (std::int16_t error = CheckStructure(text)) return error;
  if (std::int16_t error = CheckPostfixOperators(text)) return error;
  AddLeadingZeros(text);
  return kNoError;
}

}  // namespace kalvor::detail
