// The engine's whole state and the stages of the formula pipeline that work on it.
//
// Every stage takes the one State it works on, so that independent engines never share anything.
#ifndef KALVOR_STATE_HPP
#define KALVOR_STATE_HPP

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compile.hpp"
#include "kalvor.hpp"

namespace kalvor::detail {

// Byte values of the two Windows-1252 characters the formula language uses.
inline constexpr char kDegree = '\xB0';  // degree sign, postfix operator
inline constexpr char kPound = '\xA3';   // function letter of abs

// One function letter per function, in table order.
inline constexpr std::string_view kFunctionLetters = "qsctabdomnlfgeuvwhijk\xA3r";
inline constexpr std::string_view kOperatorChars = "()-+*/^!\xB0";
// Characters that end a number token: the function letters, then the operator characters.
inline constexpr std::string_view kDelimiters = "qsctabdomnlfgeuvwhijk\xA3r()-+*/^!\xB0";

// Written in place of a value that has no decimal form (an infinity or a NaN); the evaluator
// raises a syntax error where it meets it. No formula code can hold it: the checks refuse "#".
inline constexpr char kNoNumber = '#';

inline bool IsFunctionLetter(char c) { return kFunctionLetters.find(c) != std::string_view::npos; }
inline bool IsDelimiter(char c) { return kDelimiters.find(c) != std::string_view::npos; }

// Error numbers the library reports.
enum Error : int16_t {
  kNoError = 0,
  kEmptyFormula = 2,
  kBracketCount = 4,
  kEmptyBrackets = 5,
  kAdjacentBrackets = 6,
  kFactorialPlacement = 8,
  kDegreePlacement = 9,
  kInadmissibleChar = 12,
  kDoubledSymbol = 14,
  kDivisionByZero = 22,
  kFactorialDomain = 24,
  kFactorialTooLarge = 26,
  kZeroPower = 27,
  kNegativeRoot = 28,
  kLogarithmDomain = 30,
  kArcSineDomain = 32,
  kArcCosineDomain = 34,
  kAreaCosineDomain = 36,
  kAreaTangentDomain = 38,
  kAreaCotangentDomain = 40,
  kUndefinedFailure = 52,
  kSyntax = 62,
  kBadIndex = 82,
};

struct Slot {
  std::string code;      // working code: what the evaluator reads
  std::string pattern;   // template: the code with y and z still in place
  int16_t patternTaken = 0;
  Program program;       // the code compiled; reset whenever the code changes
};

enum TokenKind : int16_t { kOperatorToken = 1, kNumberToken = 2 };

struct Evaluation {
  std::string text;         // the code with X written in; emptied when an error is raised
  std::size_t position = 1; // 1-based index of the next character to read
  std::string token;        // the token last read; empty at the end of the text
  int16_t kind = 0;         // kind of the last recognised token; kept between evaluations
  int depth = 0;            // current nesting of the power level, bounded to protect the stack
};

struct State {
  int16_t slotsCreated = 0;
  int16_t slotCount = 0;
  std::vector<Slot> slots;  // slots[i - 1] is slot i

  int16_t pendingError = 0;
  int16_t reportedError = 0;
  Window owner = nullptr;
  Window active = nullptr;
  Presenter presenter;

  Evaluation eval;
  bool textPathOnly = false;  // evaluate every formula as text; for comparing the two paths

  State();
  bool ValidIndex(int16_t index) const { return index >= 1 && index <= slotCount; }
  Slot& SlotAt(int16_t index) { return slots[static_cast<std::size_t>(index - 1)]; }
};

// report.cpp: latches the pending error and, in message mode, shows it. Returns the empty text
// that replaces the evaluation text.
std::string Report(State& state);
Presenter DefaultPresenter();
Window ActiveWindow();

// slots.cpp: the frames of the exported calls.
void SetFDim(State& state, int16_t count);
void SetForm(State& state, int16_t index, char* text, int16_t length, Window owner);
int32_t GetErrNr(State& state);

// normalise.cpp: runs the whole pipeline; returns 0 and the formula code in `text`, or the number
// of the first failing check.
int16_t Normalise(std::string& text);

// The function names the normalisation recognises, each with its function letter.
struct FunctionName {
  std::string_view name;
  char letter;
};
std::vector<FunctionName> FunctionNames();

// check.cpp: the syntax checks, each returning 0 or its error number.
int16_t CheckDoubledSymbols(std::string_view text);
int16_t CheckAdmissibleChars(std::string checkCopy);
int16_t CheckStructure(std::string_view text);
int16_t CheckPostfixOperators(std::string& text);

// value_text.cpp
std::string ValueText(double value);
std::string InsValue(std::string_view text, char letter, double value);
void InsYZ(State& state, int16_t index, double* y, double* z);

// evaluate.cpp: CalcFormAsText by the text evaluator alone. CalcForm (compile.cpp) by the
// compiled form where it covers the evaluation, and by CalcFormAsText otherwise: the same value
// and error either way.
void CalcForm(State& state, int16_t index, double* x) noexcept;
void CalcFormAsText(State& state, int16_t index, double* x);
double CalcText(State& state);
void Raise(State& state, int16_t error);
double ReadNumber(std::string_view token);

// Deeper nesting of the power level raises a syntax error instead of exhausting the caller's
// stack; a 1 MB thread stack holds this many levels with room to spare.
inline constexpr int kMaxDepth = 1000;

// compile.cpp: as CalcForm for xs[0], xs[1], ... into results through the compiled form alone
// (compiling it first if need be), under one guard, up to the first value the text evaluator has
// to take; returns how many were done (each as CalcForm would have done it, with no error to
// report).
std::size_t CalcCompiledMany(State& state, int16_t index, const double* xs, std::size_t count, double* results);

// operations.cpp: ApplyOp raises the error of a failed check; Operate only returns it (0 when
// the operation was carried out), for the compiled form.
void ApplyOp(State& state, char op, double* a, const double* b);
int16_t Operate(char op, double* a, const double* b);
// The same for one operator, without choosing it at every call; nullptr for no operator.
Operation OperationFor(char op);
// The same results again, computed in doubles where that gives the very double the x87 unit
// stores, and on the unit, under its own guard, where not; nullptr where the operation has no
// such form. For the compiled form, whose runs the text evaluator checks in the tests.
Operation SettledOperationFor(char op);
// The operator of an operation that OperationFor gave; 0 for any other.
char OperatorOf(Operation operation);
// "^" with a constant exponent that is an integer, not 0, of magnitude below 65536, which the
// compiled form computes with PowerByInteger (arithmetic.hpp).
bool IsPowerByInteger(double exponent);

}  // namespace kalvor::detail

#endif
