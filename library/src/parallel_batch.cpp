// The batch spread over threads. The calling thread evaluates the first part on the engine itself;
// each further part runs on a thread with an engine of its own, which holds a copy of the slot.
//
// One thing passes from one X's evaluation to the next: the kind of the token the text evaluator
// read last, which decides how a code is read that begins with a character the evaluator skips.
// Each worker first evaluates the X before its part, which leaves the kind that X leaves in almost
// every case. Where the parts, taken in order, show that another kind was left there, that part
// is evaluated again on the engine itself. So values, errors and the engine's state come out as
// the batch gives them on one thread.
#include <algorithm>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "compiled/block_interpreter.hpp"
#include "engine_state.hpp"
#include "evaluation.hpp"
#include "platform/cores.hpp"

namespace kalvor {
namespace {

// Fewer X than this per thread gain less than starting the thread costs.
constexpr std::size_t kMinPerThread = std::size_t{1} << 14;

struct Part {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::unique_ptr<detail::State> engine;  // the worker's; none for the first part
  std::int16_t kindBefore = 0;            // the token kind the worker began its part with
  bool done = false;
};

// A worker's engine: slot 1 a copy of the slot, no owner (so no messages), the token kind the
// engine has before the batch. Made on the calling thread, before the engine's own slot changes.
std::unique_ptr<detail::State> WorkerEngine(detail::State& state, std::int16_t index) {
  auto worker = std::make_unique<detail::State>();
  worker->slots.push_back(state.SlotAt(index));
  worker->slotCount = 1;
  worker->slotsCreated = 1;
  worker->eval.kind = state.eval.kind;
  return worker;
}

// NaN for every X of [begin, end) with an error. The errors are read in blocks, and only a block
// with an error touches its values, so that a part without errors costs a reading of its errors.
void MarkFailing(std::size_t begin, std::size_t end, double* values, const std::int32_t* errors) noexcept {
  constexpr std::size_t kStride = 256;
  for (std::size_t from = begin; from < end; from += kStride) {
    const std::size_t to = std::min(end, from + kStride);
    std::int32_t any = 0;
    for (std::size_t i = from; i < to; ++i) any |= errors[i];
    if (any == 0) continue;
    for (std::size_t i = from; i < to; ++i) {
      if (errors[i] != 0) values[i] = std::numeric_limits<double>::quiet_NaN();
    }
  }
}

void RunPart(Part& part, const double* xs, double* values, std::int32_t* errors, Failed failed) noexcept {
  try {
    detail::State& engine = *part.engine;
    double value = 0.0;
    std::int32_t error = 0;
    detail::EvaluateMany(engine, 1, xs + part.begin - 1, 1, &value, &error);
    part.kindBefore = engine.eval.kind;
    detail::EvaluateMany(engine, 1, xs + part.begin, part.end - part.begin, values + part.begin,
                         errors + part.begin);
    // Marked while the part's values are still in this core's cache.
    if (failed == Failed::kNaN) MarkFailing(part.begin, part.end, values, errors);
    part.done = true;
  } catch (...) {
    // Left undone: the part is evaluated on the engine itself.
  }
}

}  // namespace

unsigned AvailableCores() noexcept { return detail::CoresOfProcess(); }

std::size_t Engine::CalcForm(int index, std::span<const double> xs, std::span<double> values,
                             std::span<int32_t> errors, Threads threads) noexcept {
  return CalcForm(index, xs, values, errors, threads, Failed::kZero);
}

std::size_t Engine::CalcForm(int index, std::span<const double> xs, std::span<double> values,
                             std::span<int32_t> errors, Threads threads, Failed failed) noexcept {
  const std::size_t count = std::min({xs.size(), values.size(), errors.size()});
  const std::size_t wanted = threads.count != 0 ? threads.count : detail::CoresOfProcess();
  const std::size_t most = std::min(wanted, count / kMinPerThread);
  // An index outside the slots, in the 16-bit range or not, is the one-thread batch's error 82.
  if (most <= 1 || !state_ || state_->owner != nullptr || index < 1 || index > state_->slotCount) {
    static_cast<void>(CalcForm(index, xs, values, errors));
    if (failed == Failed::kNaN) MarkFailing(0, count, values.data(), errors.data());
    return count;
  }
  const auto slot = static_cast<std::int16_t>(index);
  // Parts of whole blocks, so that each worker's blocks are those of the one-thread batch.
  const std::size_t blocks = (count + detail::kBlock - 1) / detail::kBlock;
  const std::size_t size = (blocks + most - 1) / most * detail::kBlock;

  std::vector<Part> parts;
  std::vector<std::thread> workers;
  try {
    for (std::size_t begin = 0; begin < count; begin += size) {
      Part& part = parts.emplace_back();
      part.begin = begin;
      part.end = std::min(count, begin + size);
      if (begin > 0) part.engine = WorkerEngine(*state_, slot);
    }
    workers.reserve(parts.size() - 1);
  } catch (...) {
    return CalcForm(index, xs, values, errors);
  }
  for (std::size_t k = 1; k < parts.size(); ++k) {
    try {
      workers.emplace_back(RunPart, std::ref(parts[k]), xs.data(), values.data(), errors.data(), failed);
    } catch (...) {
      // No thread: the part is evaluated on the engine itself.
    }
  }
  detail::EvaluateMany(*state_, slot, xs.data(), parts[0].end, values.data(), errors.data());
  if (failed == Failed::kNaN) MarkFailing(0, parts[0].end, values.data(), errors.data());
  for (std::thread& worker : workers) worker.join();

  std::int16_t kind = state_->eval.kind;
  for (std::size_t k = 1; k < parts.size(); ++k) {
    const Part& part = parts[k];
    if (part.done && part.kindBefore == kind) {
      kind = part.engine->eval.kind;
      continue;
    }
    state_->eval.kind = kind;
    detail::EvaluateMany(*state_, slot, xs.data() + part.begin, part.end - part.begin, values.data() + part.begin,
                         errors.data() + part.begin);
    if (failed == Failed::kNaN) MarkFailing(part.begin, part.end, values.data(), errors.data());
    kind = state_->eval.kind;
  }
  state_->eval.kind = kind;
  return count;
}

Results Engine::CalcForm(int index, std::span<const double> xs, Threads threads) {
  return CalcForm(index, xs, threads, Failed::kZero);
}

Results Engine::CalcForm(int index, std::span<const double> xs, Threads threads, Failed failed) {
  Results results;
  results.values.resize(xs.size());
  results.errors.resize(xs.size());
  static_cast<void>(CalcForm(index, xs, results.values, results.errors, threads, failed));
  return results;
}

}  // namespace kalvor
