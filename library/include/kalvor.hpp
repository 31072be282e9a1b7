// Kalvor's C++ interface: independent engines with the semantics of the six C exports.
//
// The C exports share one process-wide engine. A native host that evaluates formulas on several
// threads gives each thread an Engine of its own; engines share nothing.
#ifndef KALVOR_HPP
#define KALVOR_HPP

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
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

// Shows one error message. Receives the owner window given to the latest SetForm, the window that
// was active then, and the message text and caption as Windows-1252 bytes.
using Presenter =
    std::function<void(Window owner, Window active, std::string_view text, std::string_view caption)>;

namespace detail {
struct State;
}

// Values of one slot for many X: values[i] and errors[i] belong to the i-th X.
struct Results {
  std::vector<double> values;   // the value, 0.0 where evaluation failed
  std::vector<int32_t> errors;  // the error number, 0 where there was none
};

class KALVOR_CXX_API Engine {
 public:
  Engine();
  ~Engine();
  Engine(Engine&&) noexcept;
  Engine& operator=(Engine&&) noexcept;
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The six operations, with the semantics and arguments of the C exports.
  void SetFDim(int16_t count) noexcept;
  void SetForm(int16_t index, char* text, int16_t length, Window owner) noexcept;
  int32_t GetErrNr() noexcept;
  void InsYZ(int16_t index, double* y, double* z) noexcept;
  void CalcForm(int16_t index, double* x) noexcept;

  // Stores `text` (Windows-1252, up to its first NUL) in a slot; returns and clears the error.
  int32_t SetForm(int16_t index, std::string_view text, Window owner = nullptr);

  // Evaluates a slot for X and returns its value (0.0 after an error, which stays latched).
  double CalcForm(int16_t index, double x) noexcept;

  // Evaluates a slot for every X in turn, reading and clearing the error after each one.
  Results CalcForm(int16_t index, std::span<const double> xs);

  // Replaces the way messages are shown in message mode (the default: a message box on Windows,
  // one UTF-8 line on standard error elsewhere). An empty presenter shows nothing.
  void SetPresenter(Presenter presenter);

  // The working code of a slot, as the evaluator reads it; empty for an invalid index.
  std::string FormulaCode(int16_t index) const;

 private:
  std::unique_ptr<detail::State> state_;
};

// The German text of an error number, as Windows-1252 bytes; empty for a number not in the table.
KALVOR_CXX_API std::string_view ErrorText(int number) noexcept;

// The same text converted to UTF-8.
KALVOR_CXX_API std::string ErrorTextUtf8(int number);

// The caption of every message box the library shows (Windows-1252).
KALVOR_CXX_API std::string_view MessageCaption() noexcept;

}  // namespace kalvor

#endif  // KALVOR_HPP
