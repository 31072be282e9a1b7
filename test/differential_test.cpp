// The compiled evaluation path against the text evaluator. Two states receive the same calls; one
// evaluates through the entry (the compiled form wherever it applies), the other by the text
// evaluator alone. After every
// evaluation both must agree bit for bit on the value, on the error numbers, on the messages shown
// and on the token kind left behind (it decides how the next evaluation reads a stray character).
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "compiled/block_interpreter.hpp"
#include "compiled/value_text_number.hpp"
#include "engine_state.hpp"
#include "evaluation.hpp"
#include "formula_generator.hpp"
#include "language/grammar.hpp"
#include "platform/cpu.hpp"
#include "platform/fpu_guard.hpp"
#include "slots.hpp"
#include "text/text_evaluator.hpp"
#include "text/value_text.hpp"

namespace kalvor::test {
namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
constexpr int kScale = 4;  // sanitized builds run a quarter of the cases
#else
constexpr int kScale = 1;
#endif

std::string Bits(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g (0x%016llx)", value,
                static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value)));
  return text;
}

bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// ---------------------------------------------------------------------------------------------
// Two states fed the same calls.

class Twins {
 public:
  Twins() {
    Record(fast_, fastMessages_);
    Record(text_, textMessages_);
  }

  void SetFDim(int16_t count) {
    detail::CreateSlots(fast_, count);
    detail::CreateSlots(text_, count);
    source_.clear();
  }

  // Returns the error of the fast twin; the two must agree.
  int SetForm(int16_t index, const std::string& formula, Window owner) {
    std::string a = formula, b = formula;
    detail::StoreFormula(fast_, index, a.data(), -2, owner);
    detail::StoreFormula(text_, index, b.data(), -2, owner);
    source_[index] = "formula \"" + formula + "\" as ";
    context_ = "formula \"" + formula + "\" stored in slot " + std::to_string(index);
    EXPECT_EQ(a, b) << context_;
    return fast_.reportedError;
  }

  // Working code the checks would never let through.
  void SetCode(int16_t index, const std::string& code) {
    fast_.SlotAt(index).code = code;
    fast_.SlotAt(index).program.compiled = false;
    text_.SlotAt(index).code = code;
    source_[index] = "";
  }

  std::string Code(int16_t index) { return fast_.SlotAt(index).code; }

  // Whether batches of the slot's compiled form run in blocks (once it is compiled).
  bool InBlocks(int16_t index) {
    const detail::Program& program = fast_.SlotAt(index).program;
    return program.compiled && detail::BlockSuits(program);
  }

  void InsYZ(int16_t index, double y, double z) {
    double y1 = y, z1 = z, y2 = y, z2 = z;
    detail::SubstituteYZ(fast_, index, &y1, &z1);
    detail::SubstituteYZ(text_, index, &y2, &z2);
  }

  ::testing::AssertionResult CalcForm(int16_t index, double x) {
    double a = x, b = x;
    detail::Evaluate(fast_, index, &a);
    detail::EvaluateText(text_, index, &b);
    context_ = Where(index, x);
    ++evaluations_;
    if (fast_.ValidIndex(index)) {
      const detail::Program& program = fast_.SlotAt(index).program;
      const bool signedX = program.usesX && x < 0;
      if (program.bySign[signedX ? 1 : 0].valid && (!program.usesX || std::isfinite(x))) ++compiled_;
    }
    if (!SameBits(a, b)) return Mismatch() << "value " << Bits(a) << " instead of " << Bits(b);
    if (fast_.eval.kind != text_.eval.kind) {
      return Mismatch() << "token kind " << fast_.eval.kind << " instead of " << text_.eval.kind;
    }
    return Same();
  }

  // The batch on the fast twin against one X at a time, each error read after it, on the text twin.
  ::testing::AssertionResult CalcMany(int16_t index, const std::vector<double>& xs) {
    std::vector<double> values(xs.size(), -1.0);
    std::vector<int32_t> errors(xs.size(), -1);
    detail::EvaluateMany(fast_, index, xs.data(), xs.size(), values.data(), errors.data());
    for (std::size_t i = 0; i < xs.size(); ++i) {
      double b = xs[i];
      detail::EvaluateText(text_, index, &b);
      const int error = detail::TakeError(text_);
      ++evaluations_;
      context_ = Where(index, xs[i]) + ", X " + std::to_string(i) + " of a batch of " + std::to_string(xs.size());
      if (!SameBits(values[i], b)) return Mismatch() << "value " << Bits(values[i]) << " instead of " << Bits(b);
      if (errors[i] != error) return Mismatch() << "error " << errors[i] << " instead of " << error;
    }
    context_ = Where(index, xs.empty() ? 0.0 : xs.back()) + ", the last X of a batch of " + std::to_string(xs.size());
    if (fast_.eval.kind != text_.eval.kind) {
      return Mismatch() << "token kind " << fast_.eval.kind << " instead of " << text_.eval.kind;
    }
    return Same();
  }

  ::testing::AssertionResult GetErrNr() {
    const int a = detail::TakeError(fast_), b = detail::TakeError(text_);
    if (a != b) return Mismatch() << "error read " << a << " instead of " << b;
    return Same();
  }

  int evaluations() const { return evaluations_; }
  int compiled() const { return compiled_; }
  int messages() const { return messages_; }

 private:
  static void Record(detail::State& state, std::vector<std::string>& log) {
    state.presenter = [&log](Window owner, Window active, std::string_view text, std::string_view caption) {
      char handles[64];
      std::snprintf(handles, sizeof handles, "%p %p ", owner, active);
      log.push_back(handles + std::string(text) + " | " + std::string(caption));
    };
  }

  ::testing::AssertionResult Same() {
    if (fastMessages_ != textMessages_) {
      return Mismatch() << "messages shown:" << Listed(fastMessages_) << "\ninstead of:" << Listed(textMessages_);
    }
    messages_ += static_cast<int>(textMessages_.size());
    fastMessages_.clear();
    textMessages_.clear();
    if (fast_.reportedError != text_.reportedError) {
      return Mismatch() << "latched error " << fast_.reportedError << " instead of " << text_.reportedError;
    }
    return ::testing::AssertionSuccess();
  }

  static std::string Listed(const std::vector<std::string>& messages) {
    std::string list;
    for (const std::string& m : messages) list += "\n  " + m;
    return messages.empty() ? " none" : list;
  }

  // The slot's working code (what the text twin evaluates) and X, for a failure message.
  std::string Where(int16_t index, double x) {
    const std::string code = text_.ValidIndex(index) ? "code \"" + text_.SlotAt(index).code + "\"" : "no slot";
    return source_[index] + code + " in slot " + std::to_string(index) + " with X = " + Bits(x);
  }

  // A failure that names the latest call: the formula stored, or the code and X evaluated.
  ::testing::AssertionResult Mismatch() { return ::testing::AssertionFailure() << context_ << ": "; }

  detail::State fast_, text_;
  std::vector<std::string> fastMessages_, textMessages_;
  std::map<int16_t, std::string> source_;  // the formula each slot's code came from, if stored
  std::string context_ = "no call yet";
  int evaluations_ = 0, compiled_ = 0, messages_ = 0;
};

// Evaluates one slot for several X, reading the error now and then so that both the latched and
// the unlatched case come up. Stops at the first difference.
::testing::AssertionResult Evaluate(Twins& twins, Rng& rng, int16_t index, int count) {
  for (int i = 0; i < count; ++i) {
    if (::testing::AssertionResult same = twins.CalcForm(index, Value(rng)); !same) return same;
    if (rng() % 2) {
      if (::testing::AssertionResult same = twins.GetErrNr(); !same) return same;
    }
  }
  return ::testing::AssertionSuccess();
}

// ---------------------------------------------------------------------------------------------

TEST(Differential, ValueTextNumberReadsLikeTheText) {
  detail::FpuGuard guard;  // the evaluation's precision, as in CalcForm
  Rng rng(1);
  for (int i = 0; i < 400000 / kScale; ++i) {
    const double magnitude = std::fabs(Value(rng));
    if (!std::isfinite(magnitude)) continue;
    const double text = detail::ReadNumber(detail::ValueText(magnitude));
    ASSERT_TRUE(SameBits(detail::ValueTextNumber(magnitude), text)) << Bits(magnitude);
  }
}

// Doubles a few places away from short decimals, whose texts lie a few places away from them:
// the read back is worked out there without a division.
TEST(Differential, ValueTextNumberNearShortDecimals) {
  detail::FpuGuard guard;
  Rng rng(4);
  for (int i = 0; i < 200000 / kScale; ++i) {
    const double decimal = static_cast<double>(rng() % 100000000) / std::pow(10.0, static_cast<double>(rng() % 16));
    double magnitude = decimal;
    for (int step = static_cast<int>(rng() % 4); step > 0; --step) magnitude = std::nextafter(magnitude, rng() % 2 ? 0.0 : 1e300);
    const double text = detail::ReadNumber(detail::ValueText(magnitude));
    ASSERT_TRUE(SameBits(detail::ValueTextNumber(magnitude), text)) << Bits(magnitude);
  }
}

// The doubles next to powers of two and of ten, whose texts lie several places away or across
// the edge of their binade.
TEST(Differential, ValueTextNumberAtBinadeEdges) {
  detail::FpuGuard guard;
  for (const double edge : {0.125, 0.25, 0.5, 1.0, 2.0, 4.0, 8.0, 0.1, 10.0, 1e15, 0x1p53}) {
    double below = edge, above = edge;
    for (int step = 0; step < 300; ++step) {
      for (const double magnitude : {below, above}) {
        const double text = detail::ReadNumber(detail::ValueText(magnitude));
        ASSERT_TRUE(SameBits(detail::ValueTextNumber(magnitude), text)) << Bits(magnitude);
      }
      below = std::nextafter(below, 0.0);
      above = std::nextafter(above, 1e300);
    }
  }
}

struct SequenceCase {
  const char* name;
  std::vector<const char*> codes;  // raw working codes, evaluated in turn
  double x;
};

// The token kind carries from one evaluation to the next: a code that starts with a character the
// reader does not read takes its first operand as a number (0) only after an evaluation that
// ended on a number token.
class KindCarriesOver : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(KindCarriesOver, AsInTheTextEvaluator) {
  Twins twins;
  twins.SetFDim(2);
  for (int round = 0; round < 2; ++round) {
    for (const char* code : GetParam().codes) {
      twins.SetCode(1, code);
      ASSERT_TRUE(twins.CalcForm(1, GetParam().x));
      ASSERT_TRUE(twins.CalcForm(1, -GetParam().x));
      ASSERT_TRUE(twins.GetErrNr());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, KindCarriesOver,
    ::testing::Values(SequenceCase{"trailing_number", {"(2)x", "y", "(2)3", ".5", "2*3", "y"}, 5},
                      SequenceCase{"trailing_x", {"x(2)", "y+1", "(1)x", "z"}, 7},
                      SequenceCase{"error_then_stray", {"1/0", "y", "(5)x", "1/(x-x)", ".", "q(x)"}, 3},
                      SequenceCase{"depth_limit", {"(((((((((1)))))))))x", "y"}, 2},
                      SequenceCase{"no_number", {"x", "x+#", "#", "2#", "y"}, 1}),
    [](const ::testing::TestParamInfo<SequenceCase>& param) { return std::string(param.param.name); });

TEST(Differential, NestingLimit) {
  Twins twins;
  twins.SetFDim(1);
  for (int depth : {detail::kMaxDepth - 2, detail::kMaxDepth - 1, detail::kMaxDepth, detail::kMaxDepth + 1}) {
    const std::string brackets = std::string(static_cast<std::size_t>(depth), '(') + "x" +
                                 std::string(static_cast<std::size_t>(depth), ')');
    const std::string functions = std::string(static_cast<std::size_t>(depth), 's') + "x";
    for (const std::string& code : {brackets, functions, "2^" + functions}) {
      twins.SetCode(1, code);
      ASSERT_TRUE(twins.CalcForm(1, 0.5)) << depth;
      ASSERT_TRUE(twins.CalcForm(1, -0.5)) << depth;
      ASSERT_TRUE(twins.GetErrNr());
    }
  }
}

// Whether the runs use fused multiply-add, for one scope: the process-wide setting is restored
// however the scope ends, also by a failed assertion (under Wine a test program is one process,
// and a setting left behind would change every later test).
class FusedMultiplyAddSetting {
 public:
  explicit FusedMultiplyAddSetting(bool use) : saved_(detail::useFusedMultiplyAdd) { Use(use); }
  ~FusedMultiplyAddSetting() { detail::useFusedMultiplyAdd = saved_; }
  FusedMultiplyAddSetting(const FusedMultiplyAddSetting&) = delete;
  FusedMultiplyAddSetting& operator=(const FusedMultiplyAddSetting&) = delete;
  void Use(bool use) { detail::useFusedMultiplyAdd = use; }

 private:
  const bool saved_;
};

// Products, quotients and roots are tested with error-free products of two kinds: Dekker's, and
// the fused multiply-add instructions where the processor has them.
class ProductKinds : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam() && !detail::DetectFusedMultiplyAdd()) GTEST_SKIP() << "no fused multiply-add here";
    setting_.emplace(GetParam());
  }

 private:
  std::optional<FusedMultiplyAddSetting> setting_;
};

INSTANTIATE_TEST_SUITE_P(Differential, ProductKinds, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& kind) { return kind.param ? "Fused" : "Dekker"; });

// Arithmetic and powers with a constant integer exponent run as steps of their own, some with
// their constant right operand; the bases here include 0 and -0 (+0 or the error for a
// non-positive exponent), negatives, overflow, infinity and NaN, the divisors constant zeros.
TEST_P(ProductKinds, ArithmeticAndPowerSteps) {
  const char* const kCodes[] = {
      "x^1",        "x^2",           "x^3",         "x^-1",        "x^-2",        "x^(0-3)",     "x^0",
      "x^2^3",      "-x^2",          "(-x)^3",      "x^65535",     "x^-65535",    "x^65536",     "x^2.5",
      "(x*x)^3",    "(x*x)^-2",      "(x*x-x*x)^3", "(x*x-x*x)^-1", "(x-x)^5",    "(x-x)^-5",    "(0-x+x)^3",
      "(1+x)^12345", "(1-x/1e17)^40000", "x^(5-1)",  "2^x^2",       "x^3*x^-3",    "x/0",
      "x/(1-1)",    "x/-0",          "1/(x-x)",     "(x-x)/(x-x)", "0/x",         "x+3",         "3-x",
      "x*-0",       "-(x-0.1)*3",    "(x*x-x*x)/3", "x*x*x/x-x+x", "x^e(1000)",   "x^(0-e(1000))"};
  const double kBases[] = {0.0, -0.0, 1, -1, 2, -2, 0.5, -0.75, 1.0000001, 3.7, -12.25, 1e17, -1e17, 1e300, -1e300,
                           DBL_MIN, -DBL_TRUE_MIN};
  Twins twins;
  twins.SetFDim(1);
  for (const char* code : kCodes) {
    twins.SetCode(1, code);
    for (const double x : kBases) {
      ASSERT_TRUE(twins.CalcForm(1, x)) << code;
      ASSERT_TRUE(twins.GetErrNr()) << code;
    }
  }
  EXPECT_GT(twins.compiled(), twins.evaluations() * 9 / 10);
}

// The two kinds of run take the same compiled steps in turn: each finds the steps linked to the
// other's handlers and links them to its own again.
TEST(Differential, BothKindsOfRunTakeTheSameSteps) {
  if (!detail::DetectFusedMultiplyAdd()) GTEST_SKIP() << "no fused multiply-add here";
  FusedMultiplyAddSetting setting(false);
  Twins twins;
  twins.SetFDim(1);
  twins.SetCode(1, "2*x^3-(x-1)/(x*x+4)+sqrt(abs(x))");
  for (int i = 0; i < 40; ++i) {
    setting.Use(i % 3 != 0);
    ASSERT_TRUE(twins.CalcForm(1, -7.3 + 0.37 * i)) << (i % 3 != 0 ? "fused" : "Dekker's") << " run " << i;
  }
  EXPECT_EQ(twins.compiled(), twins.evaluations());
}

#if defined(__i386__) || defined(__x86_64__)
// Formulas computed in doubles alone and in the extended format as the x87 unit computes them: at
// the X where the two give other doubles, only the unit has the result.
struct DoublesAloneCase {
  const char* code;
  double (*doublesAlone)(double);
  long double (*extended)(long double);
};
const DoublesAloneCase kDoublesAloneCases[] = {
    {"x*x", [](double x) { return x * x; }, [](long double x) { return x * x; }},
    {"x^2", [](double x) { return x * x; }, [](long double x) { return x * x; }},
    {"x^3", [](double x) { return x * x * x; }, [](long double x) { return x * x * x; }},
    {"x/1.1", [](double x) { return x / 1.1; }, [](long double x) { return x / static_cast<long double>(1.1); }},
    {"2*x^2", [](double x) { return 2 * (x * x); }, [](long double x) { return 2 * (x * x); }},
};

// A run in doubles leaves the x87 unit alone and guards it only where an operation falls back to
// it. Under a host's x87 control word of 53-bit precision (the Windows default), an unguarded
// fallback would round once, like the doubles, instead of as the extended format does. The values
// X = k / 1000 chosen here need the fallback: the doubles alone give another result.
TEST(Differential, FallbacksGuardTheX87Unit) {
  Twins twins;
  twins.SetFDim(1);
  for (const DoublesAloneCase& c : kDoublesAloneCases) {
    twins.SetCode(1, c.code);
    int found = 0;
    for (int k = 1; k < 2000000 && found < 3; ++k) {
      const double x = k / 1000.0;
      double stored;
      {
        detail::FpuGuard guard;
        stored = static_cast<double>(c.extended(x));
      }
      if (c.doublesAlone(x) == stored) continue;
      ++found;
      const std::uint16_t host = 0x027F;  // every exception masked, 53-bit precision
      std::uint16_t saved;
      __asm__ volatile("fnstcw %0\n\tfldcw %1" : "=m"(saved) : "m"(host));
      const ::testing::AssertionResult same = twins.CalcForm(1, x);
      __asm__ volatile("fldcw %0" : : "m"(saved));
      ASSERT_TRUE(same) << c.code;
    }
    EXPECT_EQ(found, 3) << c.code;
  }
}
#endif

// Operations that fail raise their errors from the compiled form itself: the first error of an
// evaluation is latched and shown, 0.0 delivered, and the token kind left behind is the end's
// wherever the text evaluator reads on after the error (the trailing number of q(x)3 stays).
TEST(Differential, ErrorsFromTheSteps) {
  const char* const kCodes[] = {
      "1/(x-1)",     "(x-1)/(x-x)", "((x)!0)",     "((x-1)!0)*2",  "(x-1)^(0-2)",  "(x-2)^(x-3)",  "x^-2",
      "qx",          "q(x)+1",      "q(x)3",       "(q(x))",       "2*q(x-1)^2",   "lx",           "mx",
      "nx",          "bx",          "dx",          "ix",           "jx",           "kx",           "l(x)+l(x-2)",
      "q(x-1)*l(x-2)/(x-3)",        "1/0+x",       "e(x)-1*l(x)",  "2^l(x)",       "e(l(x))",      "(l(x))3",
      "k(x)*(x)",    "((x)!0)+((x+0.5)!0)",         "x/(x-1)-1/(x-2)", "l(x)+(2)3"};
  const double kXs[] = {-2, -1, -0.5, 0, 0.5, 1, 1.5, 2, 3, 150, 150.5, 151, 1e300, -0.0};
  Twins twins;
  twins.SetFDim(1);
  for (const char* code : kCodes) {
    twins.SetCode(1, code);
    // silent, then in message mode with the error read after each X, then with it left latched
    for (int mode = 0; mode < 3; ++mode) {
      twins.SetForm(1, mode == 0 ? "1" : "2", mode == 0 ? nullptr : reinterpret_cast<Window>(std::uintptr_t{0x1000}));
      twins.SetCode(1, code);
      for (const double x : kXs) {
        ASSERT_TRUE(twins.CalcForm(1, x)) << code;
        if (mode < 2) {
          ASSERT_TRUE(twins.GetErrNr()) << code;
        }
      }
      ASSERT_TRUE(twins.GetErrNr()) << code;
    }
  }
  EXPECT_EQ(twins.compiled(), twins.evaluations());  // no evaluation was left to the text evaluator
  EXPECT_GT(twins.messages(), 200);
}

// Factorials come from a table in the compiled form, errors 24 and 26 from its domain check.
TEST(Differential, FactorialsFromTheTable) {
  Twins twins;
  twins.SetFDim(1);
  for (const char* code : {"((x)!0)", "((x-1)!0)*x", "2^((x)!0)"}) {
    twins.SetCode(1, code);
    for (double x = -2; x <= 152; x += 0.25) {
      ASSERT_TRUE(twins.CalcForm(1, x)) << code;
      ASSERT_TRUE(twins.GetErrNr()) << code;
    }
  }
  EXPECT_EQ(twins.compiled(), twins.evaluations());
}

// The functions with a form in doubles over X where it is certain and where the x87 unit decides:
// the reductions' edges, the cancellations near 1 and for large X, the domains' edges.
struct FunctionCase {
  const char* code;
  double low, high;
};

void FunctionsOfX(std::initializer_list<FunctionCase> cases) {
  Rng rng(6);
  Twins twins;
  twins.SetFDim(1);
  for (const FunctionCase& c : cases) {
    twins.SetCode(1, c.code);
    std::vector<double> xs;
    for (double x = c.low; x <= c.high; x += (c.high - c.low) / 2000) xs.push_back(x);
    for (int i = 0; i < 2000 / kScale; ++i) {
      const double edge = std::nextafter(static_cast<double>(rng() % 9) / 4 - 1, rng() % 2 ? 2.0 : -2.0);
      const double offset = std::ldexp(static_cast<double>(rng() % 1000), -static_cast<int>(rng() % 60) - 10);
      xs.push_back(edge + (rng() % 2 ? offset : -offset));
      xs.push_back(std::ldexp(static_cast<double>(rng() >> 11), -static_cast<int>(rng() % 120)) * (rng() % 2 ? 1 : -1));
    }
    for (const double x : xs) {
      ASSERT_TRUE(twins.CalcForm(1, x)) << c.code;
      ASSERT_TRUE(twins.GetErrNr()) << c.code;
    }
  }
  EXPECT_EQ(twins.compiled(), twins.evaluations());
}

TEST(Differential, FunctionsOfX) {
  FunctionsOfX({{"ax", -20, 20}, {"ox", -20, 20}, {"bx", -1.25, 1.25}, {"dx", -1.25, 1.25}, {"2*ax-ox", -2, 2},
                {"bx+dx", -1, 1}, {"hx", -20, 20}, {"ix", 0.75, 20}, {"jx", -1.25, 1.25}, {"kx", -20, 20},
                {"hx-ix+jx*kx", -3, 3}, {"mx", -1, 40}, {"nx", -1, 40}, {"fx", -20, 20}, {"gx", -20, 20},
                {"mx+nx*fx-gx", -5, 5}});
}

// Sine, cosine and tangent, also of X up to 2^20 and beyond (the x87 unit's fsin, fcos and fptan
// decide where the doubles cannot tell).
TEST(Differential, TrigonometryOfX) {
  FunctionsOfX({{"tx", -20, 20}, {"sx-tx*cx", -5, 5}, {"sx", 65000, 1100000}, {"cx", -1100000, -65000},
                {"tx", 500000, 1100000}});
}

// The batch gives every X's value and error as one X at a time does: every position of a failing
// X, lengths 0 to 17 and long runs, in message mode, with an error latched before the batch.
TEST(Differential, BatchAsOneXAtATime) {
  Twins twins;
  Rng rng(5);
  twins.SetFDim(1);
  const char* const kCodes[] = {"l(x)", "q(x-1)+x", "1/(x-2)*e(x)", "(l(x))3", "((x)!0)", "x^-2", "xy"};
  for (const char* code : kCodes) {
    for (std::size_t length : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 1000}) {
      const bool messages = rng() % 2 != 0;
      twins.SetForm(1, "1", messages ? reinterpret_cast<Window>(std::uintptr_t{0x1000}) : nullptr);
      twins.SetCode(1, code);
      twins.InsYZ(1, 2, 3);
      if (rng() % 3 == 0) {
        ASSERT_TRUE(twins.CalcForm(1, -1));  // an error left latched
      }
      std::vector<double> xs(length);
      for (double& x : xs) x = rng() % 4 == 0 ? Value(rng) : static_cast<double>(rng() % 14) / 2 - 2.5;
      ASSERT_TRUE(twins.CalcMany(1, xs)) << code << ", " << length << " X";
      ASSERT_TRUE(twins.GetErrNr());
    }
  }
  EXPECT_GT(twins.messages(), 100);
}

// Batches of generated formulas in the block interpreter of both kinds (vectors with and without
// fused multiply-add): every lane position and length around a block's, both signs of X in one
// block, failing lanes, lanes left to an evaluation of their own, in message mode too.
TEST_P(ProductKinds, GeneratedFormulasInBatches) {
  Twins twins;
  Rng rng(6);
  twins.SetFDim(1);
  const std::size_t kLengths[] = {1, 2, 3, 4, 5, 7, 8, 9, 17, 63, 64, 65, 129, 300};
  int inBlocks = 0;
  for (int i = 0; i < 20000 / kScale; ++i) {
    Window owner = rng() % 4 == 0 ? reinterpret_cast<Window>(std::uintptr_t{0x1000}) : nullptr;
    if (twins.SetForm(1, Formula(rng), owner) != 0) continue;
    if (rng() % 8) twins.InsYZ(1, Value(rng), Value(rng));
    std::vector<double> xs(kLengths[rng() % std::size(kLengths)]);
    const double start = Value(rng), step = std::ldexp(Value(rng), -20);
    for (std::size_t k = 0; k < xs.size(); ++k) xs[k] = rng() % 4 == 0 ? Value(rng) : start + step * static_cast<double>(k);
    ASSERT_TRUE(twins.CalcMany(1, xs)) << twins.Code(1) << ", " << xs.size() << " X";
    ASSERT_TRUE(twins.GetErrNr());
    inBlocks += twins.InBlocks(1) ? 1 : 0;
  }
  EXPECT_GT(inBlocks, 2000 / kScale);
  EXPECT_GT(twins.messages(), 100);
}

// X's value text read back in vector lanes, for the formula X itself: random doubles, doubles a few
// places from short decimals and from powers of two and ten (texts several places away or across
// a binade's edge), of both signs in one block.
TEST_P(ProductKinds, BatchReadsBackValueTexts) {
  Twins twins;
  Rng rng(8);
  twins.SetFDim(1);
  twins.SetCode(1, "x");
  const double kEdges[] = {0.125, 0.25, 0.5, 1.0,   2.0,        4.0,        8.0,  0.1,   10.0,  1e15, 0x1p53,
                           1e16,  9.5,  95.25, 1e-5, 3.7e-9, 0x1p-1000, 0x1p-970, 0x1p-969};
  for (int i = 0; i < 8000 / kScale; ++i) {
    std::vector<double> xs(64);
    for (double& x : xs) {
      const int kind = static_cast<int>(rng() % 3);
      if (kind == 0) {
        x = Value(rng);
        continue;
      }
      x = kind == 1 ? static_cast<double>(rng() % 100000000) / std::pow(10.0, static_cast<double>(rng() % 18))
                    : kEdges[rng() % std::size(kEdges)];
      for (int step = static_cast<int>(rng() % 9); step > 0; --step) x = std::nextafter(x, rng() % 2 ? 0.0 : 1e300);
      if (rng() % 2) x = -x;
    }
    ASSERT_TRUE(twins.CalcMany(1, xs));
  }
  // Blocks of one decade, where every lane has the same powers of ten: random digits and short
  // decimals, next to the decade's ends too.
  std::uniform_real_distribution<double> digits(1, 10);
  for (int i = 0; i < 4000 / kScale; ++i) {
    const double decade = std::pow(10.0, static_cast<double>(static_cast<int>(rng() % 24) - 8));
    std::vector<double> xs(1 + rng() % 64);
    for (double& x : xs) {
      x = decade * (rng() % 2 ? digits(rng) : static_cast<double>(100 + rng() % 900) / 100);
      if (rng() % 8 == 0) x = rng() % 2 ? decade : std::nextafter(decade * 10, 0.0);
      if (rng() % 2) x = -x;
    }
    ASSERT_TRUE(twins.CalcMany(1, xs));
  }
  EXPECT_TRUE(twins.InBlocks(1));
}

// The functions in vector lanes: arguments at their reductions' edges (multiples of pi/256 and of
// 1/64, the limits of exp, ln and arcsine near 1, the arcsine's square near 1/2), zeros, beyond
// their ranges and outside their domains, of both signs in one block; lanes the vector forms
// leave open go to the forms of one X.
void FunctionsInLanes(std::initializer_list<const char*> codes) {
  Twins twins;
  Rng rng(9);
  twins.SetFDim(1);
  const double kPiOver256 = 0.01227184630308513;
  for (const char* code : codes) {
    twins.SetCode(1, code);
    for (int round = 0; round < 400 / kScale; ++round) {
      std::vector<double> xs(static_cast<std::size_t>(1 + rng() % 70));
      for (double& x : xs) {
        switch (rng() % 8) {
          case 0: x = Value(rng); break;
          case 1: x = static_cast<double>(rng() % (1 << 18)) * kPiOver256; break;
          case 2: x = 1 + std::ldexp(static_cast<double>(static_cast<int>(rng() % 2001) - 1000), -17); break;
          case 3: x = (rng() % 2 ? 650 : 690) + static_cast<double>(static_cast<int>(rng() % 21) - 10) / 16; break;
          case 4: x = static_cast<double>(static_cast<int>(rng() % 4001) - 2000) / 64; break;
          case 5: x = 0.70710678118654757; break;  // the square of it near 1/2
          case 6: x = std::ldexp(1.0, 512 - static_cast<int>(rng() % 3)); break;
          default: x = rng() % 2 ? 0.0 : std::ldexp(1.0, -static_cast<int>(rng() % 40)); break;
        }
        for (int step = static_cast<int>(rng() % 3); step > 0; --step) x = std::nextafter(x, rng() % 2 ? 0.0 : 1e300);
        if (rng() % 3 == 0) x = -x;
      }
      ASSERT_TRUE(twins.CalcMany(1, xs)) << code;
    }
    EXPECT_TRUE(twins.InBlocks(1)) << code;
  }
}

TEST_P(ProductKinds, BatchExpAndLnInLanes) { FunctionsInLanes({"e(x)", "l(x)", "e(x*x)", "l(x-1)", "e(0-x*x/2)"}); }

// Logarithms to bases 2 and 10 and powers of 2 and 10, the powers up to the ends of their range.
TEST_P(ProductKinds, BatchLogarithmsAndPowersInLanes) {
  FunctionsInLanes({"m(x)", "n(x)", "n(x*x)", "f(x)", "g(x)", "f(x*1.44)", "g(x*0.4338)", "f(x/64)", "g(x/64)"});
}

// Sinh, cosh and tanh, up to the ends of exp's range and near 0, where sinh and tanh weigh the
// powers' errors most.
TEST_P(ProductKinds, BatchHyperbolicFunctionsInLanes) {
  FunctionsInLanes({"u(x)", "v(x)", "w(x)", "u(x/64)", "w(x/4096)", "v(x*x)", "w(x*16)"});
}

TEST_P(ProductKinds, BatchArcFunctionsInLanes) {
  FunctionsInLanes({"a(x)", "o(x)", "b(x)", "d(x)", "b(x/64)", "d(x*x)", "a(1/x)", "o(x^3)"});
}

TEST_P(ProductKinds, BatchSineAndCosineInLanes) {
  FunctionsInLanes({"s(x)", "c(x)", "s(x*x)", "c(x*256)", "l(x)*s(x)+c(e(x))"});
}

// Every function of the table in a batch, some X outside its domain: the area functions one lane
// at a time through their forms of one X, the others in vector lanes.
TEST_P(ProductKinds, BatchFunctionsOfXInLanes) {
  FunctionsInLanes({"a(x)", "o(x)", "b(x/9)", "d(x/9)", "h(x)", "i(x*x+1)", "j(x/9)", "k(x*x+1)", "m(x*x+1)",
                    "n(x)", "f(x)", "g(x/9)"});
}

TEST_P(ProductKinds, BatchTangentInLanes) { FunctionsInLanes({"t(x)", "t(x*4096)"}); }

#if defined(__i386__) || defined(__x86_64__)
// X whose squares, cubes and quotients the doubles alone round otherwise than the x87 unit: the
// block leaves exactly those lanes to the unit, wherever they stand in the block.
TEST_P(ProductKinds, BatchLanesThatNeedTheX87Unit) {
  Twins twins;
  twins.SetFDim(1);
  Rng rng(7);
  for (const DoublesAloneCase& c : kDoublesAloneCases) {
    twins.SetCode(1, c.code);
    std::vector<double> hard;
    for (int k = 1; k < 3000000 && hard.size() < 8; ++k) {
      const double x = k / 1000.0;
      detail::FpuGuard guard;
      if (c.doublesAlone(x) != static_cast<double>(c.extended(x))) hard.push_back(x);
    }
    ASSERT_EQ(hard.size(), 8u) << c.code;
    for (std::size_t position = 0; position < 70; ++position) {
      std::vector<double> xs(70);
      for (double& x : xs) x = static_cast<double>(rng() % 100000) / 1000.0 - 20;
      xs[position] = hard[position % hard.size()];
      xs[(position * 7 + 3) % xs.size()] = -hard[(position + 1) % hard.size()];
      ASSERT_TRUE(twins.CalcMany(1, xs)) << c.code << " at " << position;
    }
    EXPECT_TRUE(twins.InBlocks(1)) << c.code;
  }
}
#endif

// Formulas through SetForm, with and without an owner for the messages, on two slots.
TEST_P(ProductKinds, GeneratedFormulas) {
  Twins twins;
  Rng rng(2);
  twins.SetFDim(2);
  for (int i = 0; i < 100000 / kScale; ++i) {
    if (rng() % 500 == 0) twins.SetFDim(static_cast<int16_t>(1 + rng() % 2));
    const auto index = static_cast<int16_t>(1 + rng() % 2);
    Window owner = rng() % 3 == 0 ? reinterpret_cast<Window>(std::uintptr_t{0x1000}) : nullptr;
    if (twins.SetForm(index, Formula(rng), owner) != 0) continue;
    if (rng() % 8) twins.InsYZ(index, Value(rng), Value(rng));
    ASSERT_TRUE(Evaluate(twins, rng, index, 10));
    ASSERT_TRUE(twins.GetErrNr());
  }
  // The comparison means something only if both paths were taken, and errors were shown.
  EXPECT_GT(twins.compiled(), twins.evaluations() / 2);
  EXPECT_LT(twins.compiled(), twins.evaluations());
  EXPECT_GT(twins.messages(), 100);
}

// Working codes the checks let through, mutated into codes they would not: the evaluator meets
// stray characters, merged numbers, missing operands and "#".
TEST(Differential, MutatedCodes) {
  Twins twins;
  Rng rng(3);
  twins.SetFDim(1);
  for (int i = 0; i < 50000 / kScale; ++i) {
    if (twins.SetForm(1, Formula(rng), nullptr) != 0) continue;
    if (rng() % 2) twins.InsYZ(1, Value(rng), Value(rng));
    twins.SetCode(1, Mutate(rng, twins.Code(1)));
    ASSERT_TRUE(Evaluate(twins, rng, 1, 8));
  }
  EXPECT_GT(twins.compiled(), twins.evaluations() / 4);
}

}  // namespace
}  // namespace kalvor::test
