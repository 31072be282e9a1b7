// kalvor::Engine: the C++ face of one independent engine. No exception leaves a call: running out
// of memory while a text is stored, rewritten or evaluated is error 52.
#include "fpu_guard.hpp"
#include "state.hpp"

namespace kalvor {

Engine::Engine() : state_(std::make_unique<detail::State>()) {}
Engine::~Engine() = default;
Engine::Engine(Engine&&) noexcept = default;
Engine& Engine::operator=(Engine&&) noexcept = default;

void Engine::SetFDim(int16_t count) noexcept {
  try {
    detail::SetFDim(*state_, count);
  } catch (...) {
  }
}

void Engine::SetForm(int16_t index, char* text, int16_t length, Window owner) noexcept {
  detail::SetForm(*state_, index, text, length, owner);
}

int32_t Engine::GetErrNr() noexcept { return detail::GetErrNr(*state_); }

void Engine::InsYZ(int16_t index, double* y, double* z) noexcept {
  // Writing a value tests it like arithmetic does, so a signalling NaN from a host that unmasks
  // invalid operations would trap here as well.
  detail::FpuGuard guard;
  try {
    detail::InsYZ(*state_, index, y, z);
  } catch (...) {
    state_->pendingError = detail::kUndefinedFailure;
    detail::Report(*state_);
  }
}

void Engine::CalcForm(int16_t index, double* x) noexcept { detail::CalcForm(*state_, index, x); }

// The library clears a rejected text in place, so it works on a copy of the caller's view. Only
// making that copy can throw (std::bad_alloc).
int32_t Engine::SetForm(int16_t index, std::string_view text, Window owner) {
  std::string copy(text);
  SetForm(index, copy.data(), -2, owner);  // a negative length other than -1 takes the whole text
  return GetErrNr();
}

double Engine::CalcForm(int16_t index, double x) noexcept {
  CalcForm(index, &x);
  return x;
}

// As CalcForm and GetErrNr for each value in turn. The compiled form takes every stretch of values
// it covers at once, under one guard; a value it leaves to the text evaluator goes alone. Values
// of a stretch raise no error, so each reads 0 but the first, which reads what was latched before.
// A value the compiled form declines is not offered to it a second time.
Results Engine::CalcForm(int16_t index, std::span<const double> xs) {
  Results results;
  results.values.resize(xs.size());
  results.errors.resize(xs.size());
  std::size_t i = 0;
  while (i < xs.size()) {
    const std::size_t done = detail::CalcCompiledMany(*state_, index, &xs[i], xs.size() - i, &results.values[i]);
    if (done > 0) {
      results.errors[i] = GetErrNr();
      i += done;
    } else {  // the compiled form has just declined this value: straight to the text
      double x = xs[i];
      detail::CalcFormAsText(*state_, index, &x);
      results.values[i] = x;
      results.errors[i] = GetErrNr();
      ++i;
    }
  }
  return results;
}

void Engine::SetPresenter(Presenter presenter) { state_->presenter = std::move(presenter); }

std::string Engine::FormulaCode(int16_t index) const {
  return state_->ValidIndex(index) ? state_->SlotAt(index).code : std::string();
}

}  // namespace kalvor
