#include "text/check.hpp"

#include <algorithm>
#include <array>

#include "language/errors.hpp"
#include "language/operators.hpp"
#include "text/strings.hpp"

namespace kalvor::detail {
namespace {

constexpr std::array<std::string_view, 9> kDoubledSymbols{"^^", "//", "!!", "\xB0\xB0", "pipi",
                                                          "ee", "xx", "yy", "zz"};

constexpr bool IsPostfix(const Operator& op) { return op.form == Form::kPostfix; }
constexpr bool IsOperator(const Operator& op) { return !op.IsFunction(); }

// The characters of the operators that `which` picks, followed by `more`.
template <auto which, std::size_t size>
constexpr std::array<char, size> Characters(std::string_view more) {
  std::array<char, size> characters{};
  std::size_t n = 0;
  for (const Operator& op : kOperators) {
    if (which(op)) characters[n++] = op.letter;
  }
  for (const char c : more) characters[n++] = c;
  return characters;
}

template <auto which>
constexpr std::size_t Count() {
  std::size_t n = 0;
  for (const Operator& op : kOperators) n += which(op) ? 1 : 0;
  return n;
}

// What a text may hold besides the functions' names (removed from it before this check).
constexpr std::string_view kNotOperators = "()0123456789.xyz";
constexpr auto kAdmissible = Characters<IsOperator, Count<IsOperator>() + kNotOperators.size()>(kNotOperators);
constexpr auto kPostfix = Characters<IsPostfix, Count<IsPostfix>()>("");

constexpr std::string_view View(const auto& characters) { return {characters.data(), characters.size()}; }

bool CanCarryPostfix(std::string_view before) {
  return before.empty() || IsDigit(before.back()) || before.back() == ')';
}

}  // namespace

std::int16_t CheckDoubledSymbols(std::string_view text) {
  for (std::string_view symbol : kDoubledSymbols) {
    if (Contains(text, symbol)) return kDoubledSymbol;
  }
  return kNoError;
}

// Whatever is left in `checkCopy` that is not admissible was no part of the language.
std::int16_t CheckAdmissibleChars(std::string checkCopy) {
  RemoveEveryCharOf(checkCopy, View(kAdmissible));
  return checkCopy.empty() ? kNoError : kInadmissibleChar;
}

std::int16_t CheckStructure(std::string_view text) {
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
std::int16_t CheckPostfixOperators(std::string& text) {
  if (text.size() < 2) return kNoError;
  std::string out;
  out.reserve(text.size() + 16);
  std::size_t i = 0;
  for (;;) {
    const std::size_t at = text.find_first_of(View(kPostfix), i);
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
