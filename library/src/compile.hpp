// The compiled form of a slot's working code: a flat program that replays what the evaluator does
// with the code for any X, without writing X into the text and reading the text again.
//
// It is a cache, nothing more. Where the evaluator's path through the code depends on anything but
// the sign of X, or where an error is raised, the text evaluator does the work.
#ifndef KALVOR_COMPILE_HPP
#define KALVOR_COMPILE_HPP

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kalvor::detail {

// An operation of the formula language on a left and a right operand: the result replaces the
// left one, or the error number of its check is returned (0 when there is none).
using Operation = std::int16_t (*)(double* a, const double* b);

// One step of a program. The steps work on a stack of doubles, in the order in which the evaluator
// completes the same work: a number read, the value of X read, a sign applied, an operation.
// A power with a constant integer exponent (kPowerByInteger, kSquare ...) is one step on its
// base. The arithmetic operators are steps of their own, computed in place; with a number as right
// operand (kAddNumber ... kDivideNumber) the step carries it, in the same order as kAdd ... kDivide.
struct Step {
  enum Kind : std::uint8_t {
    kNumber, kX, kNegate, kApply, kPowerByInteger,
    kAdd, kSubtract, kMultiply, kDivide,
    kAddNumber, kSubtractNumber, kMultiplyNumber, kDivideNumber,
    kSquare, kCube, kFourthPower,  // the powers by constant exponents that runs compute in doubles
    kMultiplyShort,  // by a number of few significant bits, whose products need no test
    kFunction,       // a function on the topmost value, its ignored left operand left out
    // Functions computed in the run itself, the x87 unit only where the doubles leave it open
    kSquareRoot, kMagnitude, kSine, kCosine, kExp, kNaturalLog,
    kEnd  // the last step of every route: the topmost value is the result
  };
  Kind kind = kNumber;
  std::int32_t exponent = 0;      // kPowerByInteger
  Operation operation = nullptr;  // kApply, kFunction; the function's own for the others
  double value = 0.0;             // kNumber
  // Where the run goes on with this step; filled in by the run (see Route::linkedTo).
  mutable const void* handler = nullptr;
};

// The evaluator's path through the code for one form of X's value text.
struct Route {
  bool valid = false;        // false: the path meets something only the text evaluator handles
  bool needsX87 = false;     // an operation computed on the x87 unit at every run
  std::int16_t kind = 0;     // the token kind the evaluator is left with
  std::size_t stackSize = 0;
  std::vector<Step> steps;
  // The handlers whose addresses the steps hold: those of the run that took the route last, which
  // fills them in on the way.
  mutable const void* const* linkedTo = nullptr;
};

struct Program {
  bool compiled = false;  // cleared whenever the working code changes
  bool usesX = false;     // the code holds x, so the value of X matters
  Route routes[2];        // X's value text as digits alone, and with a minus sign in front
};

// The number that X's value text, without its sign, reads back as (magnitude = |X|, finite).
// Throws std::bad_alloc where memory for the text runs out.
double ValueTextNumber(double magnitude);

}  // namespace kalvor::detail

#endif
