// Kalvor's C++ interface: independent engines with the semantics of the six C exports.
//
// The C exports share one process-wide engine. A native host that evaluates formulas on several
// threads gives each thread an Engine of its own; engines share nothing.
#ifndef KALVOR_HPP
#define KALVOR_HPP

#if !defined(__cplusplus) || (__cplusplus < 202002L && (!defined(_MSVC_LANG) || _MSVC_LANG < 202002L))
#  error "kalvor.hpp needs C++20 (for example -std=c++20); from C or an older C++ include kalvor.h"
#else  // the interface, read by C++20 alone (an older compiler stops at the line above)

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "kalvor.h"

// The C++ interface is part of the shared library on Linux; Kalvor.DLL exports only the C calls.
#if defined(_WIN32)
#  define KALVOR_CXX_API
#else
#  define KALVOR_CXX_API __attribute__((visibility("default")))
#endif

namespace kalvor {

using Window = void*;

// The library's error numbers. SetForm returns them as this enum, GetErrNr as plain numbers; the
// two compare directly (engine.SetForm(1, text) != 0, engine.GetErrNr() == kalvor::Error::kNone).
enum class Error : int32_t {
  kNone = 0,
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

constexpr bool operator==(int32_t number, Error error) noexcept { return number == static_cast<int32_t>(error); }

// An error's number, for printing or a switch over plain numbers.
constexpr int32_t ErrorNumber(Error error) noexcept { return static_cast<int32_t>(error); }

// How a text is encoded: UTF-8, the default of this interface, or the library's own
// Windows-1252 ("°" is the byte 0xB0), which the C exports read and write.
enum class Encoding { kUtf8, kWindows1252 };

// Shows one error message. Receives the owner window given to the latest SetForm, the window that
// was active then, and the message text and caption (UTF-8 unless SetPresenter says otherwise).
using Presenter =
    std::function<void(Window owner, Window active, std::string_view text, std::string_view caption)>;

namespace detail {
struct State;
}

// How many threads a batch may spread over: 0 for every core this process may run on
// (AvailableCores()), 1 for the calling thread alone.
struct Threads {
  unsigned count = 0;
};

// What a batch writes as the value of an X that fails: 0.0, as the call for one X does, or a quiet
// NaN, which arrays and plots read as "no value". The error number is written either way.
enum class Failed { kZero, kNaN };

// Values of one slot for many X: values[i] and errors[i] belong to the i-th X.
struct Results {
  std::vector<double> values;   // the value; 0.0 where evaluation failed (or NaN: Failed::kNaN)
  std::vector<int32_t> errors;  // the error number, 0 where there was none
};

// Slot indices and counts are ints; one outside the 16-bit range of the C exports names no slot
// (error 82) and a count outside it makes none. A moved-from engine holds no slots and can make
// none: every call on it fails with error 82 until another engine is assigned to it.
class KALVOR_CXX_API Engine {
 public:
  Engine();
  ~Engine();
  Engine(Engine&&) noexcept;
  Engine& operator=(Engine&&) noexcept;
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // False for a moved-from engine.
  [[nodiscard]] bool valid() const noexcept { return state_ != nullptr; }

  // The six operations, with the semantics and arguments of the C exports.
  void SetFDim(int count) noexcept;
  void SetForm(int index, char* text, int length, Window owner) noexcept;
  int32_t GetErrNr() noexcept;  // also called only to clear the error
  void InsYZ(int index, double* y, double* z) noexcept;
  void CalcForm(int index, double* x) noexcept;

  // Stores `text` (up to its first NUL) in a slot; returns and clears the error. A UTF-8 text
  // (the default) is converted first; a character without a Windows-1252 form is an
  // inadmissible one (error 12). Encoding::kWindows1252 takes the bytes as the C export does.
  [[nodiscard]] Error SetForm(int index, std::string_view text, Window owner = nullptr);
  [[nodiscard]] Error SetForm(int index, std::string_view text, Encoding encoding, Window owner = nullptr);

  // Evaluates a slot for X and returns its value (0.0 after an error, which stays latched).
  template <class Number>
    requires std::is_arithmetic_v<Number>
  [[nodiscard]] double CalcForm(int index, Number x) noexcept {
    return CalcValue(index, static_cast<double>(x));
  }

  // Evaluates a slot for every X in turn, reading and clearing the error after each one.
  [[nodiscard]] Results CalcForm(int index, std::span<const double> xs);

  // The same into the caller's memory, without allocating: values[i] and errors[i] for xs[i].
  // Evaluates as many X as both outputs have room for and returns that count.
  std::size_t CalcForm(int index, std::span<const double> xs, std::span<double> values,
                       std::span<int32_t> errors) noexcept;

  // The same batch spread over threads, each with an engine of its own that holds a copy of the
  // slot; the calling thread takes the first part. Values, errors and the engine's state after
  // the call are those of the batch on one thread. A span too short to gain from more threads,
  // and any batch in message mode (whose messages must come in order), runs on the calling thread.
  std::size_t CalcForm(int index, std::span<const double> xs, std::span<double> values, std::span<int32_t> errors,
                       Threads threads) noexcept;
  std::size_t CalcForm(int index, std::span<const double> xs, std::span<double> values, std::span<int32_t> errors,
                       Threads threads, Failed failed) noexcept;
  [[nodiscard]] Results CalcForm(int index, std::span<const double> xs, Threads threads);
  [[nodiscard]] Results CalcForm(int index, std::span<const double> xs, Threads threads, Failed failed);

  // Replaces the way messages are shown in message mode (the default: a message box on Windows,
  // one UTF-8 line on standard error elsewhere). An empty presenter shows nothing. It receives
  // the texts in `encoding`.
  void SetPresenter(Presenter presenter, Encoding encoding = Encoding::kUtf8);

  // The working code of a slot, as the evaluator reads it; empty for an invalid index.
  [[nodiscard]] std::string FormulaCode(int index) const;

 private:
  double CalcValue(int index, double x) noexcept;

  std::unique_ptr<detail::State> state_;
};

// The cores this process may run on (its CPU affinity), at least 1.
[[nodiscard]] KALVOR_CXX_API unsigned AvailableCores() noexcept;

// The German text of an error number, in UTF-8 or as the library's Windows-1252 bytes; empty for
// a number not in the table.
[[nodiscard]] KALVOR_CXX_API std::string_view ErrorText(int number, Encoding encoding = Encoding::kUtf8) noexcept;
[[nodiscard]] inline std::string_view ErrorText(Error error, Encoding encoding = Encoding::kUtf8) noexcept {
  return ErrorText(static_cast<int>(error), encoding);
}

// The UTF-8 text as a string.
[[nodiscard]] KALVOR_CXX_API std::string ErrorTextUtf8(int number);

// The caption of every message box the library shows.
[[nodiscard]] KALVOR_CXX_API std::string_view MessageCaption(Encoding encoding = Encoding::kUtf8) noexcept;

// The decimal text in which the library writes a value of X, Y or Z into a formula: 16
// significant digits in fixed-point notation ("1e-16" becomes "0"). A formula sees the value as
// this text reads, not the double itself.
[[nodiscard]] KALVOR_CXX_API std::string ValueText(double value);

// A UTF-8 text in Windows-1252. Where a character is not UTF-8 or has no Windows-1252 form,
// `text` holds the byte 0x81 (no character, refused by the library) and the first such
// character is described.
struct Windows1252Text {
  std::string text;
  std::size_t failedAt = std::string_view::npos;  // byte offset in the UTF-8 text
  std::size_t failedLength = 0;                    // bytes of that character
  bool invalidUtf8 = false;                        // not UTF-8, rather than missing in Windows-1252
  [[nodiscard]] bool ok() const noexcept { return failedAt == std::string_view::npos; }
};

[[nodiscard]] KALVOR_CXX_API Windows1252Text ToWindows1252(std::string_view utf8);
[[nodiscard]] KALVOR_CXX_API std::string ToUtf8(std::string_view windows1252);

// What the linter finds: constructs the library accepts or refuses whose meaning differs from the
// usual mathematical reading. It only reads the text; what the library computes never changes.
enum class LintCode {
  kUnknownName,        // a word that is no name of the language (error 12)
  kUnknownCharacter,   // a character that is no part of the language (error 12)
  kJoinedNames,        // no name, yet accepted: removing names joins the rest into others
  kBlankJoin,          // blanks are removed, so the parts around them join
  kENotation,          // 1E5: the constant e between digits, not an exponent
  kJoinedNumber,       // 2X, 2PI, XY: values written side by side form one number
  kExtraPoint,         // 1.2.3: a number ends at its second point, the rest is ignored
  kDroppedFactor,      // 2SIN(X): the operand before a function is dropped
  kIgnoredRest,        // 2(3), (2)3: the evaluation stops and ignores the rest
  kBracketProduct,     // )( is refused (error 6)
  kBracketOrder,       // a bracket closed before it is opened, or never closed
  kFunctionPower,      // SIN(X)^2 is SIN(X^2); SIN^2(X) fails
  kSignPower,          // -2^2 is (-2)^2; (-3!) is (-3)!
  kNegativeBase,       // (-8)^(1/3): the exponent of a negative base is rounded
  kPostfixBrackets,    // 4!, (X!), (X)°: the postfix operators need brackets (errors 8, 9)
  kDoubledSymbol,      // **, XX, //: refused (error 14)
  kMissingOperand,     // 2+, SIN: an operator or function without its operand (error 62)
  kNaturalLog,         // LOG is the natural logarithm
  kMinusFunction,      // 2^-SIN(X) is 2^-1*SIN(X): the power or division takes only the -1
};

struct Finding {
  std::size_t position;  // byte offset in the text as given (in its encoding)
  LintCode code;
  std::string text;  // one line, UTF-8: what the formula means and how to write what was meant
};

// The findings in the order of their positions.
[[nodiscard]] KALVOR_CXX_API std::vector<Finding> Lint(std::string_view text, Encoding encoding = Encoding::kUtf8);

// Values of X, Y and Z for the findings that depend on them: where they make a power's base
// negative and its exponent no whole number (which the library rounds), the linter says so as
// a negative-base finding. Values not given are 1.
struct LintValues {
  std::optional<double> x, y, z;
};

// The findings, with those that the values give.
[[nodiscard]] KALVOR_CXX_API std::vector<Finding> Lint(std::string_view text, const LintValues& values,
                                                       Encoding encoding = Encoding::kUtf8);

// The code's short name, such as "function-power".
[[nodiscard]] KALVOR_CXX_API std::string_view LintCodeName(LintCode code) noexcept;

// The standard notations a formula translates to.
enum class Notation { kLatex, kPython, kC, kSpreadsheet };

// A formula written in a standard notation with the meaning the library gives it, or why there is
// none: the library refuses it (error), or no standard expression has its meaning (a number joined
// to X's digits, a rest that is ignored), with the linter's findings that name the construct.
struct Translation {
  std::string text;               // UTF-8; empty where there is no translation
  int error = 0;                  // the library's error number where it refuses the formula
  std::string reason;             // one line where there is no translation
  std::vector<Finding> findings;  // the linter's findings behind the reason
  [[nodiscard]] bool ok() const noexcept { return !text.empty(); }
};

// Translates a formula; X, Y and Z become the variables x, y and z of the notation.
[[nodiscard]] KALVOR_CXX_API Translation Translate(std::string_view text, Notation target,
                                                   Encoding encoding = Encoding::kUtf8);

// The notation's short name ("latex", "python", "c", "spreadsheet"), and back; false where none.
[[nodiscard]] KALVOR_CXX_API std::string_view NotationName(Notation notation) noexcept;
[[nodiscard]] KALVOR_CXX_API bool NotationNamed(std::string_view name, Notation* notation) noexcept;

}  // namespace kalvor

#endif  // C++20
#endif  // KALVOR_HPP
