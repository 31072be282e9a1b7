/*
 * Renders a step list as one line: each step's kind name plus the number, exponent or operator it
 * carries, with steps joined by "; " in program order.
 */
#include <cstdio>

#include "compiled/program.hpp"
#include "language/operators.hpp"

namespace kalvor::detail {
namespace {

// Indexed by Step::Kind, so the order must match the enum; the arithmetic names repeat because the
// number-carrying forms print as the plain name followed by their number.
constexpr const char* kNames[] = {
    "number", "x", "negate", "apply", "power",
    "add", "subtract", "multiply", "divide",
    "add", "subtract", "multiply", "divide",
    "square", "cube", "fourth-power", "multiply-short", "function",
    "sqrt", "abs", "sin", "cos", "exp", "log", "end"};
static_assert(std::size(kNames) == Step::kEnd + 1, "one name per kind of step, in order");

std::string Number(double value) {
  char text[32];
  // %.17g prints enough digits to read the same double back.
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// The operator of a kApply or kFunction step: a function by its name, an operator by its character.
std::string OperatorName(const Step& step) {
  // An op outside the operator table prints as "?" rather than being read past the table's end.
  if (step.op >= kOperators.size()) return "?";
  const Operator& op = kOperators[step.op];
  return op.IsFunction() ? std::string(op.name) : std::string(1, op.letter);
}

std::string StepText(const Step& step) {
  std::string text = kNames[step.kind];
  switch (step.kind) {
    case Step::kNumber:
    case Step::kAddNumber:
    case Step::kSubtractNumber:
    case Step::kMultiplyNumber:
    case Step::kDivideNumber:
    case Step::kMultiplyShort: return text + " " + Number(step.value);
    case Step::kPowerByInteger: return text + " " + std::to_string(step.exponent);
    case Step::kApply:
    case Step::kFunction: return text + " " + OperatorName(step);
    default: return text;
  }
}

}  // namespace

std::string Dump(const Steps& steps) {
  std::string text;
  for (const Step& step : steps.steps) {
    if (!text.empty()) text += "; ";
    text += StepText(step);
  }
  return text;
}

}  // namespace kalvor::detail
