// The compiled evaluation path against the text evaluator. Input: a formula text, optionally
// followed by a 0xFF byte and 8-byte doubles (Y, Z, then the values of X). The text is stored once
// through SetForm and once as raw working code; three states, one evaluated through the entry, one
// through the batch and one by the text evaluator alone, must agree bit for bit on every value,
// error number, message shown and token kind left behind.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine_state.hpp"
#include "evaluation.hpp"
#include "platform/cpu.hpp"
#include "slots.hpp"
#include "text/text_evaluator.hpp"

namespace {

using namespace kalvor::detail;

[[noreturn]] void Differs(const char* what) {
  std::fprintf(stderr, "compiled and text evaluation differ: %s\n", what);
  std::abort();
}

struct Twin {
  State state;
  std::vector<std::string> messages;

  Twin() {
    state.presenter = [this](kalvor::Window, kalvor::Window, std::string_view text, std::string_view) {
      messages.emplace_back(text);
    };
    CreateSlots(state, 1);
  }
};

bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// One X on the fast and the text twin; the text twin's value and error go to the batch's check.
void Compare(Twin& fast, Twin& text, double x, double* value, std::int32_t* error) {
  double a = x, b = x;
  Evaluate(fast.state, 1, &a);
  EvaluateText(text.state, 1, &b);
  if (!SameBits(a, b)) Differs("value");
  if (fast.state.eval.kind != text.state.eval.kind) Differs("token kind");
  if (fast.messages != text.messages) Differs("messages");
  *value = b;
  *error = TakeError(text.state);
  if (TakeError(fast.state) != *error) Differs("error number");
}

void CompareBatch(Twin& batch, const Twin& text, const std::vector<double>& xs, const std::vector<double>& values,
                  const std::vector<std::int32_t>& errors) {
  std::vector<double> batchValues(xs.size());
  std::vector<std::int32_t> batchErrors(xs.size());
  EvaluateMany(batch.state, 1, xs.data(), xs.size(), batchValues.data(), batchErrors.data());
  for (std::size_t i = 0; i < xs.size(); ++i) {
    if (!SameBits(batchValues[i], values[i])) Differs("batch value");
    if (batchErrors[i] != errors[i]) Differs("batch error number");
  }
  if (batch.state.eval.kind != text.state.eval.kind) Differs("batch token kind");
  if (batch.messages != text.messages) Differs("batch messages");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto* end = static_cast<const std::uint8_t*>(std::memchr(data, 0xFF, size));
  const std::size_t textSize = end ? static_cast<std::size_t>(end - data) : size;
  std::vector<double> values;
  for (std::size_t at = textSize + 1; at + 8 <= size; at += 8) {
    double value;
    std::memcpy(&value, data + at, 8);
    values.push_back(value);
  }
  if (values.size() < 3) values = {3.15, 16, 180, -2.5, 0.1, -1e-16, 1e16};
  const std::string formula(reinterpret_cast<const char*>(data), textSize);

  // Both kinds of exact products where the processor has fused multiply-add: an odd input takes
  // Dekker's.
  useFusedMultiplyAdd = DetectFusedMultiplyAdd() && size % 2 == 0;
  Twin fast, text, batch;
  for (bool raw : {false, true}) {
    for (Twin* twin : {&fast, &text, &batch}) {
      if (raw) {
        twin->state.SlotAt(1).code = formula;
        twin->state.SlotAt(1).program.compiled = false;
      } else {
        std::string copy = formula;
        const kalvor::Window owner = &fast;  // message mode: every first error is shown
        StoreFormula(twin->state, 1, copy.data(), -2, owner);
      }
      double y = values[0], z = values[1];
      SubstituteYZ(twin->state, 1, &y, &z);
    }
    const std::vector<double> xs(values.begin() + 2, values.end());
    std::vector<double> results(xs.size());
    std::vector<std::int32_t> errors(xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) Compare(fast, text, xs[i], &results[i], &errors[i]);
    CompareBatch(batch, text, xs, results, errors);
  }
  return 0;
}
