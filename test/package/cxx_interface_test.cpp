// The C++ interface as a host links it from libkalvor.so: the convenience calls behave exactly
// like the six operations they stand for, and engines on different threads never interfere.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "formula_cases.hpp"
#include "kalvor.hpp"

namespace {

using kalvor::Engine;
using kalvor::Results;
using kalvor::test::FormulaCase;
using kalvor::test::kFormulaCases;

// The reference for every batch: CalcForm and GetErrNr, one X at a time.
Results OneByOne(Engine& engine, int16_t slot, const std::vector<double>& xs) {
  Results r;
  for (double x : xs) {
    engine.CalcForm(slot, &x);
    r.values.push_back(x);
    r.errors.push_back(engine.GetErrNr());
  }
  return r;
}

// Results compared bit for bit, so that -0.0 and 0.0 or two NaNs are told apart correctly.
bool Same(const Results& a, const Results& b) {
  const auto bits = [](const std::vector<double>& v) {
    std::vector<std::uint64_t> out;
    for (double d : v) out.push_back(std::bit_cast<std::uint64_t>(d));
    return out;
  };
  return a.errors == b.errors && bits(a.values) == bits(b.values);
}

// Stores a case's formula with its Y and Z in slot 1.
void Prepare(Engine& engine, const FormulaCase& c) {
  engine.SetForm(1, c.text);
  double y = c.y, z = c.z;
  engine.InsYZ(1, &y, &z);
}

std::vector<double> XsAround(double x, int count) {
  std::vector<double> xs;
  for (int k = 0; k < count; ++k) xs.push_back(x + 0.375 * (k - count / 2));
  return xs;
}

TEST(StringSetForm, ReturnsAndClearsTheErrorNumber) {
  Engine engine;
  EXPECT_EQ(engine.SetForm(1, "2+3*4"), 0);
  EXPECT_EQ(engine.SetForm(1, "1+2+@3"), 12);
  EXPECT_EQ(engine.GetErrNr(), 0);
  EXPECT_EQ(engine.SetForm(2, "1"), 82);  // only slot 1 was made
  EXPECT_EQ(engine.FormulaCode(1), "2+3*4");  // a rejection keeps the stored formula
}

TEST(StringSetForm, TakesTheViewNotTheBytesAfterIt) {
  Engine engine;
  const std::string_view longer = "2+3*4";
  ASSERT_EQ(engine.SetForm(1, longer.substr(0, 3)), 0);
  EXPECT_EQ(engine.CalcForm(1, 0.0), 5.0);
  // Like the C call, the text ends at its first NUL byte.
  ASSERT_EQ(engine.SetForm(1, std::string_view("7-1\0+100", 8)), 0);
  EXPECT_EQ(engine.CalcForm(1, 0.0), 6.0);
}

TEST(StringSetForm, LeavesTheCallersTextAloneAndShowsMessagesForAnOwner) {
  Engine engine;
  std::vector<std::string> shown;
  engine.SetPresenter([&](kalvor::Window, kalvor::Window, std::string_view text, std::string_view) {
    shown.emplace_back(text);
  });
  const std::string text = "(1+2))";
  int owner = 0;
  EXPECT_EQ(engine.SetForm(1, text, &owner), 4);
  EXPECT_EQ(text, "(1+2))");
  EXPECT_EQ(shown, std::vector<std::string>{std::string(kalvor::ErrorText(4))});
  EXPECT_EQ(engine.SetForm(1, "1+@"), 12);  // silent without an owner
  EXPECT_EQ(shown.size(), 1u);
}

TEST(ValueCalcForm, ReturnsTheValueAndLatchesErrors) {
  Engine engine;
  ASSERT_EQ(engine.SetForm(1, "1/x"), 0);
  EXPECT_EQ(engine.CalcForm(1, 4.0), 0.25);
  EXPECT_EQ(engine.GetErrNr(), 0);
  EXPECT_EQ(engine.CalcForm(1, 0.0), 0.0);
  EXPECT_EQ(engine.CalcForm(1, 2.0), 0.5);  // a later success does not clear the error
  EXPECT_EQ(engine.GetErrNr(), 22);
  EXPECT_EQ(engine.CalcForm(5, 1.0), 0.0);
  EXPECT_EQ(engine.GetErrNr(), 82);
}

TEST(ArrayCalcForm, EqualsCalcFormAndGetErrNrPerValue) {
  for (const FormulaCase& c : kFormulaCases) {
    Engine batch, single;
    Prepare(batch, c);
    Prepare(single, c);
    const std::vector<double> xs = XsAround(c.x, 9);
    EXPECT_TRUE(Same(batch.CalcForm(1, xs), OneByOne(single, 1, xs))) << c.text;
  }
}

// Values the compiled form leaves to the text evaluator (errors, X that is no number, X whose text
// merges with its neighbours) in the middle of a batch, between stretches it takes itself.
TEST(ArrayCalcForm, FallbacksInsideOneBatch) {
  const std::vector<double> xs{2.0, 0.0, -3.0, 0.5, std::numeric_limits<double>::quiet_NaN(), 7.25,
                               std::numeric_limits<double>::infinity(), 1e20, -0.0, 1e-300, 5.0, 0.0};
  for (const char* formula : {"1/x", "sqrt(x)+1", "ln(x)*2", "x^2-x", "(x)!", "2x", "x^-1+x"}) {
    Engine batch, single;
    batch.SetForm(1, formula);
    single.SetForm(1, formula);
    EXPECT_TRUE(Same(batch.CalcForm(1, xs), OneByOne(single, 1, xs))) << formula;
  }
}

TEST(ArrayCalcForm, EdgesOfTheSlotAndTheLatchedError) {
  Engine engine;
  const std::vector<double> xs{1.0, 2.0, 3.0};
  const Results none = engine.CalcForm(1, xs);  // no slot made yet
  EXPECT_EQ(none.errors, std::vector<int32_t>(3, 82));
  EXPECT_EQ(none.values, std::vector<double>(3, 0.0));

  ASSERT_EQ(engine.SetForm(1, "x*10"), 0);
  EXPECT_TRUE(engine.CalcForm(1, std::span<const double>()).values.empty());
  // An error left unread before the call belongs to the first X, exactly as one by one.
  engine.CalcForm(9, 0.0);
  const Results r = engine.CalcForm(1, xs);
  EXPECT_EQ(r.errors, (std::vector<int32_t>{82, 0, 0}));
  EXPECT_EQ(r.values, (std::vector<double>{10.0, 20.0, 30.0}));
}

// Every thread works through all formulas with an engine of its own, starting at a different
// formula, so that at any moment the engines hold different formulas, Y and Z, and errors. Each
// result must equal the one a single engine computed alone.
TEST(Engines, OnSeveralThreadsNeverInterfere) {
  constexpr int kThreads = 4, kRounds = 40, kPoints = 40;
  const std::size_t caseCount = std::size(kFormulaCases);
  std::vector<std::vector<double>> xs;
  std::vector<Results> expected;
  for (const FormulaCase& c : kFormulaCases) {
    Engine alone;
    Prepare(alone, c);
    xs.push_back(XsAround(c.x, kPoints));
    expected.push_back(OneByOne(alone, 1, xs.back()));
  }

  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      Engine engine;
      for (int round = 0; round < kRounds; ++round) {
        for (std::size_t k = 0; k < caseCount; ++k) {
          const std::size_t i = (k + static_cast<std::size_t>(t) * caseCount / kThreads) % caseCount;
          Prepare(engine, kFormulaCases[i]);
          const bool same = (round + t) % 2 == 0 ? Same(engine.CalcForm(1, xs[i]), expected[i])
                                                 : Same(OneByOne(engine, 1, xs[i]), expected[i]);
          if (!same) ++mismatches;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
