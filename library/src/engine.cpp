// kalvor::Engine: the C++ face of one independent engine. No exception leaves a call: running out
// of memory while a text is stored, rewritten or evaluated is error 52.
#include <limits>

#include "encoding.hpp"
#include "engine_state.hpp"
#include "evaluation.hpp"
#include "language/errors.hpp"
#include "platform/fpu_guard.hpp"
#include "report.hpp"
#include "slots.hpp"
#include "text/value_text.hpp"

namespace kalvor {
namespace {

// The error numbers of both faces are one table.
static_assert(static_cast<int>(Error::kInadmissibleChar) == detail::kInadmissibleChar);
static_assert(static_cast<int>(Error::kSyntax) == detail::kSyntax);
static_assert(static_cast<int>(Error::kBadIndex) == detail::kBadIndex);

// An index outside the 16-bit range names no slot: 0 is below every slot.
int16_t SlotIndex(int index) {
  const bool fits = index >= std::numeric_limits<int16_t>::min() && index <= std::numeric_limits<int16_t>::max();
  return fits ? static_cast<int16_t>(index) : int16_t{0};
}

// A length beyond the 16-bit range takes the whole text, as any length longer than the text does.
int16_t TextLength(int length) {
  if (length == -1) return -1;
  return length >= 0 && length <= std::numeric_limits<int16_t>::max() ? static_cast<int16_t>(length) : int16_t{-2};
}

}  // namespace

Engine::Engine() : state_(std::make_unique<detail::State>()) {}
Engine::~Engine() = default;
Engine::Engine(Engine&&) noexcept = default;
Engine& Engine::operator=(Engine&&) noexcept = default;

void Engine::SetFDim(int count) noexcept {
  if (!state_) return;
  try {
    detail::CreateSlots(*state_, SlotIndex(count));
  } catch (...) {
  }
}

void Engine::SetForm(int index, char* text, int length, Window owner) noexcept {
  if (!state_) return;
  detail::StoreFormula(*state_, SlotIndex(index), text, TextLength(length), owner);
}

int32_t Engine::GetErrNr() noexcept {
  return state_ ? detail::TakeError(*state_) : static_cast<int32_t>(Error::kBadIndex);
}

void Engine::InsYZ(int index, double* y, double* z) noexcept {
  if (!state_) {
    *y = *z = 0.0;
    return;
  }
  // Writing a value tests it like arithmetic does, so a signalling NaN from a host that unmasks
  // invalid operations would trap here as well.
  detail::FpuGuard guard;
  try {
    detail::SubstituteYZ(*state_, SlotIndex(index), y, z);
  } catch (...) {
    state_->pendingError = detail::kUndefinedFailure;
    detail::Report(*state_);
  }
}

void Engine::CalcForm(int index, double* x) noexcept {
  if (!state_) {
    *x = 0.0;
    return;
  }
  detail::Evaluate(*state_, SlotIndex(index), x);
}

// The library clears a rejected text in place, so it works on a copy of the caller's view. Only
// making that copy can throw (std::bad_alloc).
Error Engine::SetForm(int index, std::string_view text, Window owner) {
  return SetForm(index, text, Encoding::kUtf8, owner);
}

Error Engine::SetForm(int index, std::string_view text, Encoding encoding, Window owner) {
  std::string copy = encoding == Encoding::kUtf8 ? std::move(detail::FromUtf8(text).text) : std::string(text);
  SetForm(index, copy.data(), -2, owner);  // a negative length other than -1 takes the whole text
  return static_cast<Error>(GetErrNr());
}

double Engine::CalcValue(int index, double x) noexcept {
  CalcForm(index, &x);
  return x;
}

Results Engine::CalcForm(int index, std::span<const double> xs) {
  Results results;
  results.values.resize(xs.size());
  results.errors.resize(xs.size());
  static_cast<void>(CalcForm(index, xs, results.values, results.errors));
  return results;
}

// As CalcForm and GetErrNr for each value in turn (detail::EvaluateMany).
std::size_t Engine::CalcForm(int index, std::span<const double> xs, std::span<double> values,
                             std::span<int32_t> errors) noexcept {
  const std::size_t count = std::min({xs.size(), values.size(), errors.size()});
  if (!state_) {
    for (std::size_t i = 0; i < count; ++i) {
      values[i] = 0.0;
      errors[i] = GetErrNr();
    }
    return count;
  }
  detail::EvaluateMany(*state_, SlotIndex(index), xs.data(), count, values.data(), errors.data());
  return count;
}

void Engine::SetPresenter(Presenter presenter, Encoding encoding) {
  if (!state_) return;
  if (encoding == Encoding::kUtf8 && presenter) {
    presenter = [show = std::move(presenter)](Window owner, Window active, std::string_view text, std::string_view caption) {
      show(owner, active, ToUtf8(text), ToUtf8(caption));
    };
  }
  state_->presenter = std::move(presenter);
}

std::string Engine::FormulaCode(int index) const {
  const int16_t slot = SlotIndex(index);
  return state_ && state_->ValidIndex(slot) ? state_->SlotAt(slot).code : std::string();
}

std::string ValueText(double value) { return detail::ValueText(value); }

}  // namespace kalvor
