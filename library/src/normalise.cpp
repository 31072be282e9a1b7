// Normalisation: folds a formula text into formula code by whole-text substitutions, with the
// syntax checks at their fixed points in between.
#include <array>

#include "state.hpp"
#include "text.hpp"

namespace kalvor::detail {
namespace {

constexpr std::string_view kPiText = "3.141592653589793";  // 4 * atan(1), 16 significant digits
constexpr std::string_view kEText = "2.718281828459045";   // exp(1), 16 significant digits

struct NameRow {
  std::string_view name;
  char letter;
};

struct NameGroup {
  std::string_view key;  // the group runs only if the text holds its key; empty: always
  std::array<NameRow, 4> rows;
  int rowCount;
};

// Longer names come before the shorter names they contain, so "sin" never cuts into "arsinh".
// The exponential functions share their key "e" with the constant and are handled apart.
constexpr std::array<NameGroup, 8> kNameGroups{{
    {"ru", {{{"ru", 'r'}}}, 1},
    {"abs", {{{"abs", kPound}}}, 1},
    {"", {{{"sqrt", 'q'}}}, 1},
    {"sin", {{{"arsinh", 'h'}, {"sinh", 'u'}, {"arcsin", 'b'}, {"sin", 's'}}}, 4},
    {"cos", {{{"arcosh", 'i'}, {"cosh", 'v'}, {"arccos", 'd'}, {"cos", 'c'}}}, 4},
    {"tan", {{{"artanh", 'j'}, {"tanh", 'w'}, {"arctan", 'a'}, {"tan", 't'}}}, 4},
    {"cot", {{{"arcoth", 'k'}, {"arccot", 'o'}}}, 2},
    {"log", {{{"logb2", 'm'}, {"logb10", 'n'}, {"log", 'l'}}}, 3},
}};

// The last row's name is parked while the constant e is written out.
constexpr std::array<NameRow, 3> kExponentialRows{{{"expb2", 'f'}, {"expb10", 'g'}, {"exp", 'e'}}};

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

// The exponential's name is parked as "tmp" while every remaining "e" becomes the constant.
void ReplaceExponentials(std::string& text, std::string& checkCopy) {
  if (!Contains(text, "e")) return;
  ReplaceName(text, checkCopy, kExponentialRows[0].name, kExponentialRows[0].letter);
  ReplaceName(text, checkCopy, kExponentialRows[1].name, kExponentialRows[1].letter);
  ReplaceAll(text, kExponentialRows[2].name, "tmp");
  RemoveAll(checkCopy, kExponentialRows[2].name);
  ReplaceAll(text, "e", kEText);
  RemoveAll(checkCopy, "e");
  ReplaceName(text, checkCopy, "tmp", kExponentialRows[2].letter);
}

void ReplaceNames(std::string& text, std::string& checkCopy) {
  for (const NameGroup& group : kNameGroups) {
    if (!group.key.empty() && !Contains(text, group.key)) continue;
    for (int i = 0; i < group.rowCount; ++i) {
      ReplaceName(text, checkCopy, group.rows[i].name, group.rows[i].letter);
    }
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

std::vector<FunctionName> FunctionNames() {
  std::vector<FunctionName> names;
  for (const NameGroup& group : kNameGroups) {
    for (int i = 0; i < group.rowCount; ++i) names.push_back({group.rows[i].name, group.rows[i].letter});
  }
  for (const NameRow& row : kExponentialRows) names.push_back({row.name, row.letter});
  return names;
}

int16_t Normalise(std::string& text) {
  LowerCase(text);
  RemoveAll(text, " ");
  ReplaceAll(text, ",", ".");
  ReplaceAll(text, "[", "(");
  ReplaceAll(text, "]", ")");
  ReplaceAll(text, "{", "(");
  ReplaceAll(text, "}", ")");
  FoldSigns(text);
  if (int16_t error = CheckDoubledSymbols(text)) return error;

  std::string checkCopy = text;
  ReplaceAll(text, "pi", kPiText);
  RemoveAll(checkCopy, "pi");
  ReplaceNames(text, checkCopy);
  if (int16_t error = CheckAdmissibleChars(std::move(checkCopy))) return error;

  if (int16_t error = CheckStructure(text)) return error;
  if (int16_t error = CheckPostfixOperators(text)) return error;
  AddLeadingZeros(text);
  return kNoError;
}

}  // namespace kalvor::detail
