// The compiled form of a slot's working code: steps on a stack of doubles that replay what the text
// evaluator does with the code for any X, without writing X into the text and reading it again.
//
// It is a cache, nothing more: where the evaluator's path through the code depends on anything but
// the sign of X, the text evaluator does the work. An operation's error ends the run, which
// reports it as the text evaluator would have raised it (evaluation.cpp).
#ifndef KALVOR_PROGRAM_HPP
#define KALVOR_PROGRAM_HPP

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kalvor::detail {

// An operation on a left and a right operand: the result replaces the left one, or the error
// number of its domain check is returned (0 when there is none).
using Operation = std::int16_t (*)(double* a, const double* b);

// One step, in the order in which the evaluator completes the same work. Arithmetic with a number
// as right operand (kAddNumber ... kDivideNumber) carries it, in the order of kAdd ... kDivide.
struct Step {
  enum Kind : std::uint8_t {
    kNumber, kX, kNegate, kApply, kPowerByInteger,
    kAdd, kSubtract, kMultiply, kDivide,
    kAddNumber, kSubtractNumber, kMultiplyNumber, kDivideNumber,
    kSquare, kCube, kFourthPower,  // powers by constant exponents computed in doubles
    kMultiplyShort,  // by a number of few significant bits, whose products need no test
    kFunction,       // a function on the topmost value, its ignored left operand left out
    // Functions computed in doubles by the interpreter itself, the x87 unit only where they cannot tell
    kSquareRoot, kMagnitude, kSine, kCosine, kExp, kNaturalLog,
    kEnd  // the last step of every program: the topmost value is the result
  };
  Kind kind = kNumber;
  std::uint8_t op = 0xFF;         // the operator's row in the operator table; 0xFF for none
  std::uint16_t tokensRead = 0;   // the tokens the evaluator has read when it completes this step
  std::int32_t exponent = 0;      // kPowerByInteger
  Operation apply = nullptr;      // kApply, kFunction
  double value = 0.0;             // kNumber and the steps that carry a number
  // Where the run goes on with this step; filled in by the interpreter (see Steps::linkedTo).
  mutable const void* handler = nullptr;
};

// How a run ended: the error number of the operation that failed (0: none, the value is
// delivered) and the token kind the text evaluator is left with; kind 0 where the run cannot
// tell, and the text evaluator has to do the work.
struct Outcome {
  std::int16_t error = 0;
  std::int16_t kind = 0;
};

// The evaluator's path through the code for one form of X's value text, as steps.
struct Steps {
  bool valid = false;        // false: the path meets something only the text evaluator handles
  bool needsX87 = false;     // an operation computed on the x87 unit at every run
  std::int16_t kind = 0;     // the token kind the evaluator is left with
  std::uint16_t tokensRead = 0;  // the tokens it reads in all
  std::size_t stackSize = 0;
  std::vector<Step> steps;
  // The handlers whose addresses the steps hold: those of the run that took them last.
  mutable const void* const* linkedTo = nullptr;
};

struct Program {
  bool compiled = false;  // cleared whenever the working code changes
  bool usesX = false;     // the code holds x, so the value of X matters
  Steps bySign[2];        // X's value text as digits alone, and with a minus sign in front
};

// The steps as text, "number 2; x; multiply; end", for tests and debugging (compiled/dump.cpp).
std::string Dump(const Steps& steps);

}  // namespace kalvor::detail

#endif
