// The batch spread over threads against the same batch on one thread: every value bit for bit,
// every error, and the engine's state afterwards.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "kalvor.hpp"

namespace kalvor::test {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr std::size_t kPart = std::size_t{1} << 14;  // the fewest X a thread is given

std::string Hex(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%a (%.17g)", value, value);
  return text;
}

// X over a plot range with NaN, infinities, huge, tiny and failing values among them, and runs of
// one kind across the places where parts may begin.
std::vector<double> Xs(std::size_t count, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::vector<double> xs(count);
  for (std::size_t i = 0; i < count; ++i) {
    switch (rng() % 16) {
      case 0: xs[i] = kNaN; break;
      case 1: xs[i] = rng() % 2 ? kInf : -kInf; break;
      case 2: xs[i] = std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 200) - 150); break;
      case 3: xs[i] = static_cast<double>(static_cast<int>(rng() % 9) - 4); break;
      default: xs[i] = -7.3 + 17.7 * static_cast<double>(i) / static_cast<double>(count); break;
    }
    if (rng() % 5 == 0) xs[i] = -xs[i];
  }
  for (std::size_t at = kPart; at + 2 < count; at += kPart) xs[at - 1] = xs[at] = kNaN;
  return xs;
}

struct FormulaSetup {
  const char* text;  // UTF-8
  bool insertYZ;     // false: y and z stay letters in the code
};

// A fresh engine with slot 1 set; `before` evaluates it once for that X and leaves the error latched.
Engine Prepare(const FormulaSetup& setup, const double* before) {
  Engine engine;
  engine.SetPresenter({});
  engine.SetFDim(2);
  EXPECT_EQ(engine.SetForm(1, setup.text, Encoding::kUtf8), 0) << setup.text;
  if (setup.insertYZ) {
    double y = 1.5, z = 4;
    engine.InsYZ(1, &y, &z);
  }
  if (before != nullptr) static_cast<void>(engine.CalcForm(1, *before));
  return engine;
}

void ExpectSame(const char* text, unsigned threads, const std::vector<double>& xs, const Results& one,
                const Results& many) {
  ASSERT_EQ(many.values.size(), xs.size());
  for (std::size_t i = 0; i < xs.size(); ++i) {
    ASSERT_TRUE(std::memcmp(&one.values[i], &many.values[i], sizeof(double)) == 0 && one.errors[i] == many.errors[i])
        << text << ", " << threads << " threads, X[" << i << "] = " << Hex(xs[i]) << ": one thread "
        << Hex(one.values[i]) << " error " << one.errors[i] << ", threads " << Hex(many.values[i]) << " error "
        << many.errors[i];
  }
}

// Compiled in blocks, lane by lane (factorial, area functions), by the text evaluator alone (code
// deeper than a block's stack), a rest read as a number (the token kind left is a number's), and
// a code the evaluator begins by skipping a letter (Y never inserted), whose value depends on the
// token kind the evaluation before it left.
const FormulaSetup kSetups[] = {
    {"SIN((X/2)°) + Pi * Y ^ 2 + SQRT(Z)", true},
    {"1/(X-2) + LOG(X) * ARCSIN(X/8)", true},
    {"((X)!) + ARSINH(X) - ARCOSH(X)", true},
    {"((((((((((((((((((X+1)*2)+3)*4)+5)*6)+7)*8)+9)*2)+1)*2)+3)*4)+5)*6)+7)*8)", true},
    {"X^(1)3", true},
    {"Y+X", false},
};

TEST(ParallelBatch, AsOnOneThread) {
  const double kBefore = -1.0;  // the logarithm, ARCOSH and the factorial leave their error latched
  for (const FormulaSetup& setup : kSetups) {
    for (const std::size_t count : {2 * kPart, 3 * kPart + 37}) {
      const std::vector<double> xs = Xs(count, count);
      for (const unsigned threads : {2u, 3u, 7u}) {
        for (const double* before : {static_cast<const double*>(nullptr), &kBefore}) {
          Engine single = Prepare(setup, before);
          Engine spread = Prepare(setup, before);
          const Results one = single.CalcForm(1, xs);
          const Results many = spread.CalcForm(1, xs, Threads{threads});
          ExpectSame(setup.text, threads, xs, one, many);
          // The state left behind: nothing latched, and the same token kind for what follows.
          EXPECT_EQ(single.GetErrNr(), spread.GetErrNr()) << setup.text;
          ASSERT_EQ(single.SetForm(2, "Y", Encoding::kUtf8), 0);
          ASSERT_EQ(spread.SetForm(2, "Y", Encoding::kUtf8), 0);
          EXPECT_EQ(single.CalcForm(2, 1), spread.CalcForm(2, 1)) << setup.text;
          EXPECT_EQ(single.GetErrNr(), spread.GetErrNr()) << setup.text;
        }
      }
    }
  }
}

// The token kind an evaluation leaves decides how the next reads a code that begins with a letter
// the evaluator skips (Y never inserted) or an X without a number (NaN). Parts that begin after
// such an X, on engines with a kind left before the batch and on fresh ones, and that slot read
// after the batch: as on one thread.
TEST(ParallelBatch, TokenKindCarriesAcrossParts) {
  for (const char* first : {"X^(1)3", "X", "X^(1)3 fresh", "X fresh"}) {
    const std::string text(first, std::strcspn(first, " "));
    Engine single, spread;
    for (Engine* engine : {&single, &spread}) {
      engine->SetPresenter({});
      engine->SetFDim(2);
      ASSERT_EQ(engine->SetForm(1, text, Encoding::kUtf8), 0);
      ASSERT_EQ(engine->SetForm(2, "Y", Encoding::kUtf8), 0);
      // Leaves a number's or an operator's kind; a fresh engine has none yet.
      if (text.size() == std::strlen(first)) static_cast<void>(engine->CalcForm(1, 2.0));
    }
    std::vector<double> xs(4 * kPart, 1.0);
    for (std::size_t at = kPart; at < xs.size(); at += kPart) xs[at - 1] = kNaN;
    for (const int slot : {1, 2}) {
      const Results one = single.CalcForm(slot, xs);
      const Results many = spread.CalcForm(slot, xs, Threads{4});
      ExpectSame(first, 4, xs, one, many);
    }
  }
}

// Spans too short for two parts, slots that do not exist, a moved-from engine and outputs of
// different lengths give what the one-thread batch gives.
TEST(ParallelBatch, EdgesAsOnOneThread) {
  const std::vector<double> xs = Xs(3 * kPart, 7);
  for (const int slot : {1, 0, 3, 70000, -1}) {
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, 2 * kPart - 1, 3 * kPart}) {
      const std::vector<double> part(xs.begin(), xs.begin() + static_cast<std::ptrdiff_t>(count));
      Engine single = Prepare(kSetups[1], nullptr);
      Engine spread = Prepare(kSetups[1], nullptr);
      ExpectSame("1/(X-2)...", 4, part, single.CalcForm(slot, part), spread.CalcForm(slot, part, Threads{4}));
    }
  }
  Engine engine = Prepare(kSetups[1], nullptr);
  Engine moved = std::move(engine);
  const Results gone = engine.CalcForm(1, xs, Threads{4});  // NOLINT(bugprone-use-after-move)
  for (const int32_t error : gone.errors) ASSERT_EQ(error, Error::kBadIndex);

  std::vector<double> values(2 * kPart + 5, -1.0);
  std::vector<int32_t> errors(3 * kPart, -1);
  EXPECT_EQ(moved.CalcForm(1, xs, values, errors, Threads{2}), values.size());
  EXPECT_EQ(errors[values.size()], -1);
  EXPECT_GE(AvailableCores(), 1u);
  const Results all = moved.CalcForm(1, xs, Threads{});  // every core
  Engine single = Prepare(kSetups[1], nullptr);
  ExpectSame("1/(X-2)...", 0, xs, single.CalcForm(1, xs), all);
}

// Failed::kNaN: NaN wherever the batch on one thread reports an error, its value elsewhere, on one
// thread and several, into the caller's arrays and new ones.
TEST(ParallelBatch, FailingXAsNaN) {
  for (const FormulaSetup& setup : kSetups) {
    const std::vector<double> xs = Xs(3 * kPart + 37, 11);
    const Results one = Prepare(setup, nullptr).CalcForm(1, xs);
    for (const unsigned threads : {1u, 2u, 3u}) {
      Engine spread = Prepare(setup, nullptr);
      Results many = spread.CalcForm(1, xs, Threads{threads}, Failed::kNaN);
      std::vector<double> values(xs.size(), -1.0);
      std::vector<int32_t> errors(xs.size(), -1);
      Engine given = Prepare(setup, nullptr);
      ASSERT_EQ(given.CalcForm(1, xs, values, errors, Threads{threads}, Failed::kNaN), xs.size());
      for (const Results& got : {many, Results{values, errors}}) {
        std::size_t failing = 0;
        for (std::size_t i = 0; i < xs.size(); ++i) {
          ASSERT_EQ(got.errors[i], one.errors[i]) << setup.text << ", X[" << i << "] = " << Hex(xs[i]);
          const double expected = one.errors[i] != 0 ? kNaN : one.values[i];
          ASSERT_TRUE(std::isnan(expected) ? std::isnan(got.values[i])
                                           : std::memcmp(&expected, &got.values[i], sizeof(double)) == 0)
              << setup.text << ", " << threads << " threads, X[" << i << "] = " << Hex(xs[i]) << ": "
              << Hex(got.values[i]) << ", one thread " << Hex(one.values[i]) << " error " << one.errors[i];
          failing += one.errors[i] != 0;
        }
        EXPECT_GT(failing, 0u) << setup.text;
      }
    }
  }
}

// In message mode every message is shown on the calling thread, in the order of the X.
TEST(ParallelBatch, MessagesInOrderOnTheCallingThread) {
  Engine engine;
  std::vector<std::string> shown;
  bool elsewhere = false;
  const std::thread::id caller = std::this_thread::get_id();
  engine.SetPresenter([&](Window, Window, std::string_view text, std::string_view) {
    shown.emplace_back(text);
    elsewhere |= std::this_thread::get_id() != caller;
  });
  ASSERT_EQ(engine.SetForm(1, "SQRT(X)+1/(X-1)", reinterpret_cast<Window>(std::uintptr_t{0x1000})), 0);
  std::vector<double> xs(4 * kPart);
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < xs.size(); ++i) {
    xs[i] = i % 3 == 0 ? -1.0 : i % 3 == 1 ? 1.0 : 4.0;
    if (i % 3 != 2) expected.emplace_back(ErrorText(i % 3 == 0 ? 28 : 22));
  }
  const Results results = engine.CalcForm(1, xs, Threads{4});
  EXPECT_FALSE(elsewhere);
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(results.errors[0], 28);
  EXPECT_EQ(results.errors[1], 22);
  EXPECT_EQ(results.values[2], 2 + 1.0 / 3);
}

}  // namespace
}  // namespace kalvor::test
