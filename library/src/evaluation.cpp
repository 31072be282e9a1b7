// An evaluation from X to the result, in one function per kind of product (plain or fused
// multiply-add), for one value or a stretch of them: the slot's checks, the guard, the choice of
// steps and X's value text inlined into it, so that the way from the export to the steps stays
// short.
#include "evaluation.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "compiled/block_interpreter.hpp"
#include "compiled/compiler.hpp"
#include "compiled/interpreter.hpp"
#include "compiled/value_text_number.hpp"
#include "engine_state.hpp"
#include "language/errors.hpp"
#include "numerics/double_rounding.hpp"
#include "platform/cpu.hpp"
#include "platform/fpu_guard.hpp"
#include "report.hpp"
#include "slots.hpp"
#include "text/text_evaluator.hpp"

namespace kalvor::detail {
namespace {

// Folding computes, so compiling runs under our own control words on both units, as any
// evaluation does. False when memory runs out: the text evaluator decides then.
[[gnu::noinline]] bool CompileGuarded(Program& program, std::string_view code) {
  try {
    FpuGuard guard;
    Compile(program, code);
    return true;
  } catch (...) {
    return false;
  }
}

// The slot's program, compiled if need be; null where the text evaluator has to do the work.
[[gnu::always_inline]] inline Program* CompiledProgram(State& state, std::int16_t index) {
  if (!state.ValidIndex(index)) return nullptr;
  Slot& slot = state.SlotAt(index);
  if (!slot.program.compiled && !CompileGuarded(slot.program, slot.code)) [[unlikely]] return nullptr;
  return &slot.program;
}

// The run's outcome (kind 0 where the text evaluator has to do the work); the value is written
// where there is no error. Under the caller's SSE guard.
template <bool fused>
[[gnu::always_inline]] inline Outcome EvaluateCompiled(const Program& program, double x, double* result) {
  const Steps* steps = &program.bySign[0];
  double number = 0.0;
  if (program.usesX) {
    if (!std::isfinite(x)) return {};  // its value text is no number
    steps = &program.bySign[x < 0 ? 1 : 0];
    if (!steps->valid || !ReadValueText(Magnitude(x), &number)) return {};
  } else if (!steps->valid) {
    return {};
  }
  return steps->needsX87 ? RunStepsOnX87(*steps, number, result) : RunSteps<fused>(*steps, number, result);
}

// An operation's error raised as the text evaluator raises it, which delivers 0.0. Message mode
// shows the message under both units' guards, as from inside the text evaluator; without an owner
// nothing runs that could use the x87 unit.
[[gnu::noinline, gnu::cold]] void RaiseFromSteps(State& state, std::int16_t error, double* x) {
  if (state.owner != nullptr) {
    X87Guard guard;
    Raise(state, error);
  } else {
    Raise(state, error);
  }
  *x = 0.0;
}

template <bool fused>
[[gnu::always_inline]] inline void EvaluateAs(State& state, std::int16_t index, double* x) {
  if (const Program* program = x != nullptr ? CompiledProgram(state, index) : nullptr) [[likely]] {
    SseGuard guard;
    if (const Outcome outcome = EvaluateCompiled<fused>(*program, *x, x); outcome.kind != 0) [[likely]] {
      state.eval.kind = outcome.kind;
      if (outcome.error != kNoError) [[unlikely]] RaiseFromSteps(state, outcome.error, x);
      return;
    }
  }
  EvaluateText(state, index, x);
}

// How far a run over many values went, and the token kind of the last value it evaluated.
struct CompiledRun {
  std::size_t done = 0;
  std::int16_t kind = 0;
};

// The values in order, under one guard, up to the first that the text evaluator has to take; the
// error of each is taken as it is raised.
template <bool fused>
[[gnu::always_inline]] inline CompiledRun EvaluateCompiledMany(State& state, const Program& program, const double* xs,
                                                               std::size_t count, double* results,
                                                               std::int32_t* errors) {
  SseGuard guard;
  CompiledRun run;
  for (; run.done < count; ++run.done) {
    const std::size_t i = run.done;
    const Outcome outcome = EvaluateCompiled<fused>(program, xs[i], &results[i]);
    if (outcome.kind == 0) [[unlikely]] break;
    if (outcome.error != kNoError) [[unlikely]] RaiseFromSteps(state, outcome.error, &results[i]);
    errors[i] = state.reportedError != 0 ? TakeError(state) : 0;
    run.kind = outcome.kind;
  }
  return run;
}

[[gnu::noinline]] void EvaluateUnfused(State& state, std::int16_t index, double* x) noexcept {
  EvaluateAs<kFusedEverywhere>(state, index, x);
}

[[gnu::noinline]] CompiledRun EvaluateCompiledManyUnfused(State& state, const Program& program, const double* xs,
                                                          std::size_t count, double* results, std::int32_t* errors) {
  return EvaluateCompiledMany<kFusedEverywhere>(state, program, xs, count, results, errors);
}

#ifdef KALVOR_FMA_DISPATCH
[[gnu::noinline]] KALVOR_FMA_TARGET void EvaluateFused(State& state, std::int16_t index, double* x) noexcept {
  EvaluateAs<true>(state, index, x);
}

[[gnu::noinline]] KALVOR_FMA_TARGET CompiledRun EvaluateCompiledManyFused(State& state, const Program& program,
                                                                          const double* xs, std::size_t count,
                                                                          double* results, std::int32_t* errors) {
  return EvaluateCompiledMany<true>(state, program, xs, count, results, errors);
}
#endif

// As many values (and their errors) as the compiled form takes in one stretch from xs[0] on; 0
// where it declines the first.
std::size_t EvaluateStretch(State& state, std::int16_t index, const double* xs, std::size_t count, double* results,
                            std::int32_t* errors) {
  const Program* program = CompiledProgram(state, index);
  if (program == nullptr || count == 0) return 0;
#ifdef KALVOR_FMA_DISPATCH
  const CompiledRun run = useFusedMultiplyAdd
                              ? EvaluateCompiledManyFused(state, *program, xs, count, results, errors)
                              : EvaluateCompiledManyUnfused(state, *program, xs, count, results, errors);
#else
  const CompiledRun run = EvaluateCompiledManyUnfused(state, *program, xs, count, results, errors);
#endif
  if (run.done > 0) state.eval.kind = run.kind;
  return run.done;
}

}  // namespace

void Evaluate(State& state, std::int16_t index, double* x) noexcept {
#ifdef KALVOR_FMA_DISPATCH
  if (useFusedMultiplyAdd) return EvaluateFused(state, index, x);
#endif
  EvaluateUnfused(state, index, x);
}

namespace {

// A block's errors without an owner for messages and with no error latched before: raising an X's
// error and taking it at once leaves the state as it was but for the emptied evaluation text, so
// the first error is raised and taken for the block, and each X gets its own error and 0.0.
void RaiseEachSilently(State& state, const BlockOutcome& outcome, std::size_t count, double* values,
                       std::int32_t* errors) {
  std::int16_t first = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::int16_t error = outcome.error[i];
    errors[i] = error;
    values[i] = error != kNoError ? 0.0 : values[i];
    first = first != kNoError ? first : error;
  }
  if (first != kNoError) {
    double ignored;
    RaiseFromSteps(state, first, &ignored);
    static_cast<void>(TakeError(state));
  }
  state.eval.kind = outcome.kind[count - 1];
}

// One block of X: the block interpreter under one guard, then each X in order, its error taken as
// it is raised; an X the block left is evaluated on its own, as by Evaluate.
void EvaluateBlock(State& state, std::int16_t index, const Program& program, const double* xs, std::size_t count,
                   double* values, std::int32_t* errors) {
  BlockOutcome outcome;
  {
    SseGuard guard;
    RunBlock(program, xs, count, values, outcome);
  }
  if (outcome.plain) {
    errors[0] = state.reportedError != 0 ? TakeError(state) : 0;
    std::fill_n(errors + 1, count - 1, 0);
    state.eval.kind = outcome.plainKind;
    return;
  }
  if (!outcome.anyAlone && state.owner == nullptr && state.reportedError == 0) {
    RaiseEachSilently(state, outcome, count, values, errors);
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (outcome.alone[i]) [[unlikely]] {
      values[i] = xs[i];
      Evaluate(state, index, &values[i]);
      errors[i] = TakeError(state);
      continue;
    }
    state.eval.kind = outcome.kind[i];
    if (outcome.error[i] != kNoError) [[unlikely]] RaiseFromSteps(state, outcome.error[i], &values[i]);
    errors[i] = state.reportedError != 0 ? TakeError(state) : 0;
  }
}

}  // namespace

// A value the compiled form declines goes straight to the text evaluator, not to the compiled form
// a second time.
void EvaluateMany(State& state, std::int16_t index, const double* xs, std::size_t count, double* values,
                  std::int32_t* errors) {
  std::size_t i = 0;
  while (i < count) {
    if (const Program* program = CompiledProgram(state, index); program != nullptr && BlockSuits(*program)) {
      const std::size_t n = std::min(count - i, kBlock);
      EvaluateBlock(state, index, *program, &xs[i], n, &values[i], &errors[i]);
      i += n;
      continue;
    }
    const std::size_t done = EvaluateStretch(state, index, &xs[i], count - i, &values[i], &errors[i]);
    if (done > 0) {
      i += done;
    } else {
      double x = xs[i];
      EvaluateText(state, index, &x);
      values[i] = x;
      errors[i] = TakeError(state);
      ++i;
    }
  }
}

}  // namespace kalvor::detail
