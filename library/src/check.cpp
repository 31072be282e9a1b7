// The syntax checks of a formula text. Each tests a plain textual property; none parses.
#include <algorithm>
#include <array>

#include "state.hpp"
#include "text.hpp"

namespace kalvor::detail {
namespace {

constexpr std::array<std::string_view, 9> kDoubledSymbols{"^^", "//", "!!", "\xB0\xB0", "pipi",
                                                          "ee", "xx", "yy", "zz"};
constexpr std::string_view kAdmissible = "()-+*/^!\xB0" "0123456789.xyz";

bool CanCarryPostfix(std::string_view before) {
  return before.empty() || IsDigit(before.back()) || before.back() == ')';
}

}  // namespace

int16_t CheckDoubledSymbols(std::string_view text) {
  for (std::string_view symbol : kDoubledSymbols) {
    if (Contains(text, symbol)) return kDoubledSymbol;
  }
  return kNoError;
}

// `checkCopy` holds the text with every recognised name removed; whatever is left that is not
// admissible was no part of the language.
int16_t CheckAdmissibleChars(std::string checkCopy) {
  RemoveEveryCharOf(checkCopy, kAdmissible);
  return checkCopy.empty() ? kNoError : kInadmissibleChar;
}

int16_t CheckStructure(std::string_view text) {
  if (Contains(text, "**")) return kDoubledSymbol;
  if (text.empty()) return kEmptyFormula;
  if (std::count(text.begin(), text.end(), '(') != std::count(text.begin(), text.end(), ')')) {
    return kBracketCount;
  }
  if (Contains(text, "()")) return kEmptyBrackets;
  if (Contains(text, ")(")) return kAdjacentBrackets;
  return kNoError;
}

// A postfix operator must follow a number or ")" and be closed by ")" right after it: (5!) and
// ((x)!) pass, 4! and sin45° do not. Each accepted one gets the dummy operand "0" the evaluator
// reads as its right operand. A text of one character is not scanned.
int16_t CheckPostfixOperators(std::string& text) {
  if (text.size() < 2) return kNoError;
  std::string out;
  out.reserve(text.size() + 16);
  std::size_t i = 0;
  for (;;) {
    const std::size_t at = text.find_first_of("!\xB0", i);
    if (at == std::string::npos) break;
    out.append(text, i, at - i);
    const bool closed = at + 1 < text.size() && text[at + 1] == ')';
    if (!CanCarryPostfix(out) || !closed) {
      return text[at] == '!' ? kFactorialPlacement : kDegreePlacement;
    }
    out += text[at];
    out += '0';
    i = at + 1;
  }
  out.append(text, i, std::string::npos);
  text.swap(out);
  return kNoError;
}

}  // namespace kalvor::detail
