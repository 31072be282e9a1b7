// The compiled evaluation path against the text evaluator. Input: a formula text, optionally
// followed by a 0xFF byte and 8-byte doubles (Y, Z, then the values of X). The text is stored once
// through SetForm and once as raw working code; two states, one evaluated through the entry and one
// by the text evaluator alone, must agree bit for bit on every value, error number, message shown and token kind left behind.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine_state.hpp"
#include "evaluation.hpp"
#include "numerics/fused_multiply_add.hpp"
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

void Compare(Twin& fast, Twin& text, double x) {
  double a = x, b = x;
  Evaluate(fast.state, 1, &a);
  EvaluateText(text.state, 1, &b);
  if (std::bit_cast<std::uint64_t>(a) != std::bit_cast<std::uint64_t>(b)) Differs("value");
  if (fast.state.eval.kind != text.state.eval.kind) Differs("token kind");
  if (fast.messages != text.messages) Differs("messages");
  if (TakeError(fast.state) != TakeError(text.state)) Differs("error number");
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
  Twin fast, text;
  for (bool raw : {false, true}) {
    if (raw) {
      fast.state.SlotAt(1).code = formula;
      fast.state.SlotAt(1).program.compiled = false;
      text.state.SlotAt(1).code = formula;
    } else {
      std::string a = formula, b = formula;
      const kalvor::Window owner = &fast;  // message mode: every first error is shown
      StoreFormula(fast.state, 1, a.data(), -2, owner);
      StoreFormula(text.state, 1, b.data(), -2, owner);
    }
    double y1 = values[0], z1 = values[1], y2 = values[0], z2 = values[1];
    SubstituteYZ(fast.state, 1, &y1, &z1);
    SubstituteYZ(text.state, 1, &y2, &z2);
    for (std::size_t i = 2; i < values.size(); ++i) Compare(fast, text, values[i]);
  }
  return 0;
}
