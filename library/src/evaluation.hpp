// Every evaluation's entry: the compiled form where it covers the evaluation, the text evaluator
// otherwise; the same value, error and message either way. The exports, the C++ interface and its
// batch all come through here.
#ifndef KALVOR_EVALUATION_HPP
#define KALVOR_EVALUATION_HPP

#include <cstddef>
#include <cstdint>

namespace kalvor::detail {

struct State;

// Evaluates slot `index` for *x; the value replaces *x (0.0 after an error, which is latched).
void Evaluate(State& state, std::int16_t index, double* x) noexcept;

// As Evaluate and TakeError for xs[0], xs[1], ... in turn, into values and errors. Stretches of X
// that the compiled form covers run under one guard.
void EvaluateMany(State& state, std::int16_t index, const double* xs, std::size_t count, double* values,
                  std::int32_t* errors);

}  // namespace kalvor::detail

#endif
