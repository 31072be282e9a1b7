// The C++ interface as a host links it from libkalvor.so: the convenience calls behave exactly
// like the six operations they stand for, and engines on different threads never interfere.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <concepts>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "formula_cases.hpp"
#include "kalvor.hpp"

namespace {

using kalvor::Engine;
using kalvor::Results;
using kalvor::Encoding;
using kalvor::Error;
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

std::string Full(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g (0x%016llx)", value,
                static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value)));
  return text;
}

// Results compared bit for bit, so that -0.0 and 0.0 or two NaNs are told apart correctly; a
// difference names the first X where they part, with both values and errors in full.
::testing::AssertionResult Same(const Results& got, const Results& expected, const std::vector<double>& xs) {
  if (got.values.size() != expected.values.size() || got.errors.size() != expected.errors.size()) {
    return ::testing::AssertionFailure() << got.values.size() << " values and " << got.errors.size()
                                         << " errors instead of " << expected.values.size() << " and "
                                         << expected.errors.size();
  }
  for (std::size_t i = 0; i < got.values.size(); ++i) {
    if (std::bit_cast<std::uint64_t>(got.values[i]) != std::bit_cast<std::uint64_t>(expected.values[i]) ||
        got.errors[i] != expected.errors[i]) {
      return ::testing::AssertionFailure() << "at X " << i << " = " << (i < xs.size() ? Full(xs[i]) : "?") << ": "
                                           << Full(got.values[i]) << " with error " << got.errors[i] << " instead of "
                                           << Full(expected.values[i]) << " with error " << expected.errors[i];
    }
  }
  return ::testing::AssertionSuccess();
}

// Stores a case's formula with its Y and Z in slot 1.
void Prepare(Engine& engine, const FormulaCase& c) {
  static_cast<void>(engine.SetForm(1, c.text, Encoding::kWindows1252));  // a case may be a refused formula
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

// UTF-8 is the interface's default, in and out; the C exports' Windows-1252 is a stated choice.
TEST(Utf8Default, TextsInAndOut) {
  Engine engine;
  std::vector<std::string> shown;
  engine.SetPresenter([&](kalvor::Window, kalvor::Window, std::string_view text, std::string_view) {
    shown.emplace_back(text);
  });
  int owner = 0;
  EXPECT_EQ(engine.SetForm(1, "(8!)+(90\xC2\xB0)"), 0);
  EXPECT_EQ(engine.CalcForm(1, 0), 40320 + 1.5707963267948966);
  EXPECT_EQ(engine.SetForm(1, "(165!)", &owner), 0);
  static_cast<void>(engine.CalcForm(1, 0));
  EXPECT_EQ(shown, std::vector<std::string>{"Fakult\xC3\xA4t: (x > 150) = Gefahr \xC3\x9C" "berlauffehler"});
  engine.SetPresenter([&](kalvor::Window, kalvor::Window, std::string_view text, std::string_view) {
    shown.emplace_back(text);
  }, Encoding::kWindows1252);
  EXPECT_EQ(engine.SetForm(1, "(90\xB0)+@", Encoding::kWindows1252, &owner), 12);
  EXPECT_EQ(shown.back(), "Verwendung unzul\xE4ssiger Zeichen");
  EXPECT_EQ(kalvor::ErrorText(12), "Verwendung unzul\xC3\xA4ssiger Zeichen");
  EXPECT_EQ(kalvor::ErrorText(Error::kInadmissibleChar), "Verwendung unzul\xC3\xA4ssiger Zeichen");
  EXPECT_EQ(kalvor::ErrorText(12, Encoding::kWindows1252), "Verwendung unzul\xE4ssiger Zeichen");
  EXPECT_EQ(kalvor::ErrorTextUtf8(26), kalvor::ErrorText(26));
  EXPECT_TRUE(kalvor::ErrorText(13).empty());
  const std::vector<kalvor::Finding> findings = kalvor::Lint("(90\xC2\xB0)+4!");
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].position, 8u);  // bytes of the UTF-8 text
}

// Values given to the linter show where a power's negative base meets an exponent that is no
// whole number.
TEST(LintValues, NegativeBaseWhereTheValuesMakeIt) {
  const std::vector<kalvor::Finding> none = kalvor::Lint("X^(1/3)+Y^0.5");
  EXPECT_TRUE(none.empty());
  const std::vector<kalvor::Finding> both = kalvor::Lint("X^(1/3)+Y^0.5", kalvor::LintValues{-8.0, -2.0, std::nullopt});
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0].code, kalvor::LintCode::kNegativeBase);
  EXPECT_EQ(both[0].position, 0u);
  EXPECT_NE(both[0].text.find("-(ABS(X)^(1/3))"), std::string::npos) << both[0].text;
  EXPECT_EQ(both[1].position, 8u);
  EXPECT_TRUE(kalvor::Lint("X^(1/3)", kalvor::LintValues{8.0, {}, {}}).empty());
  EXPECT_TRUE(kalvor::Lint("X^2", kalvor::LintValues{-8.0, {}, {}}).empty());
}

// SetForm gives kalvor::Error, which compares with the plain numbers GetErrNr gives.
TEST(ErrorEnum, SetFormReturnsTheEnum) {
  Engine engine;
  static_assert(std::is_same_v<decltype(engine.SetForm(1, "")), Error>);
  static_assert(std::is_same_v<decltype(engine.SetForm(1, "", Encoding::kWindows1252)), Error>);
  const Error error = engine.SetForm(1, "(1+2))");
  EXPECT_TRUE(error == Error::kBracketCount);
  EXPECT_TRUE(error == 4 && 4 == error && error != 0);
  EXPECT_EQ(kalvor::ErrorNumber(error), 4);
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
    EXPECT_TRUE(Same(batch.CalcForm(1, xs), OneByOne(single, 1, xs), xs)) << c.text;
  }
}

// Values the compiled form leaves to the text evaluator (errors, X that is no number, X whose text
// merges with its neighbours) in the middle of a batch, between stretches it takes itself.
TEST(ArrayCalcForm, FallbacksInsideOneBatch) {
  const std::vector<double> xs{2.0, 0.0, -3.0, 0.5, std::numeric_limits<double>::quiet_NaN(), 7.25,
                               std::numeric_limits<double>::infinity(), 1e20, -0.0, 1e-300, 5.0, 0.0};
  for (const char* formula : {"1/x", "sqrt(x)+1", "ln(x)*2", "x^2-x", "(x)!", "2x", "x^-1+x"}) {
    Engine batch, single;
    static_cast<void>(batch.SetForm(1, formula));  // "ln" is refused; the empty slot is a case too
    static_cast<void>(single.SetForm(1, formula));
    EXPECT_TRUE(Same(batch.CalcForm(1, xs), OneByOne(single, 1, xs), xs)) << formula;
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
  static_cast<void>(engine.CalcForm(9, 0.0));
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

  // Each thread counts its mismatches and keeps the first one's description.
  std::vector<int> mismatches(kThreads, 0);
  std::vector<std::string> first(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      Engine engine;
      for (int round = 0; round < kRounds; ++round) {
        for (std::size_t k = 0; k < caseCount; ++k) {
          const std::size_t i = (k + static_cast<std::size_t>(t) * caseCount / kThreads) % caseCount;
          Prepare(engine, kFormulaCases[i]);
          const bool batch = (round + t) % 2 == 0;
          const ::testing::AssertionResult same =
              Same(batch ? engine.CalcForm(1, xs[i]) : OneByOne(engine, 1, xs[i]), expected[i], xs[i]);
          if (!same && mismatches[t]++ == 0) {
            first[t] = std::string("\"") + kFormulaCases[i].text + "\" in round " + std::to_string(round) +
                       (batch ? ", a batch, " : ", one X at a time, ") + same.message();
          }
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(mismatches[t], 0) << "thread " << t << ", first mismatch: " << first[t];
  }
}

}  // namespace

// --- The interface's own safety: moved-from engines, overloads, int indices, UTF-8, spans.

// count_allocations.cpp counts every allocation of the program.
extern std::atomic<long> allocations;

namespace {


TEST(MovedFromEngine, FailsEveryCallWithError82UntilAssigned) {
  Engine engine;
  ASSERT_EQ(engine.SetForm(1, "x+1"), 0);
  Engine taker(std::move(engine));
  EXPECT_EQ(taker.CalcForm(1, 2.0), 3.0);

  EXPECT_FALSE(engine.valid());  // NOLINT(bugprone-use-after-move): the point of the test
  EXPECT_TRUE(engine.SetForm(1, "2") == Error::kBadIndex);
  char text[] = "2";
  engine.SetForm(1, text, -2, nullptr);
  EXPECT_EQ(engine.GetErrNr(), 82);
  engine.SetFDim(3);
  EXPECT_EQ(engine.CalcForm(1, 5.0), 0.0);
  EXPECT_EQ(engine.GetErrNr(), 82);
  double y = 7.0, z = 8.0, x = 9.0;
  engine.InsYZ(1, &y, &z);
  engine.CalcForm(1, &x);
  EXPECT_EQ(y, 0.0);
  EXPECT_EQ(z, 0.0);
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(engine.FormulaCode(1), "");
  const std::vector<double> xs{1.0, 2.0};
  const Results r = engine.CalcForm(1, xs);
  EXPECT_EQ(r.errors, (std::vector<int32_t>{82, 82}));
  EXPECT_EQ(r.values, (std::vector<double>{0.0, 0.0}));
  engine.SetPresenter(nullptr);

  engine = std::move(taker);  // assigning makes it whole again
  EXPECT_TRUE(engine.valid());
  EXPECT_EQ(engine.CalcForm(1, 4.0), 5.0);
  engine = Engine();
  EXPECT_EQ(engine.SetForm(1, "6"), 0);
}

// The value overload takes any arithmetic X, so CalcForm(1, 0) is a value, not a null pointer.
template <class X>
concept Evaluates = requires(Engine& e, X x) {
  { e.CalcForm(1, x) } -> std::same_as<double>;
};
static_assert(Evaluates<int> && Evaluates<double> && Evaluates<float> && Evaluates<long long>);

TEST(Overloads, ValueIndexAndPointerCallsAreUnambiguous) {
  Engine engine;
  ASSERT_EQ(engine.SetForm(1, "x+10"), 0);
  EXPECT_EQ(engine.CalcForm(1, 0), 10.0);
  EXPECT_EQ(engine.CalcForm(1, 2), 12.0);
  EXPECT_EQ(engine.CalcForm(1, 0.5f), 10.5);
  double x = 1.0;
  engine.CalcForm(1, &x);
  EXPECT_EQ(x, 11.0);
  const int slot = 1;  // an int slot compiles cleanly under -Wconversion
  EXPECT_EQ(engine.CalcForm(slot, 3), 13.0);
}

// An int that does not fit the exports' 16 bits names no slot; the C call would take its low half.
TEST(Overloads, IntIndicesOutsideSixteenBitsNameNoSlot) {
  Engine engine;
  engine.SetFDim(2);
  ASSERT_EQ(engine.SetForm(1, "7"), 0);
  for (const int index : {65537, -65535, 0, 3, 1 << 30}) {
    EXPECT_EQ(engine.CalcForm(index, 0.0), 0.0) << index;
    EXPECT_EQ(engine.GetErrNr(), 82) << index;
    EXPECT_EQ(engine.SetForm(index, "1"), 82) << index;
  }
  engine.SetFDim(70000);  // a count the exports cannot hold makes no slots
  EXPECT_EQ(engine.SetForm(1, "1"), 82);
}

TEST(ErrorEnum, NamesEveryNumberOfTheCatalogue) {
  const Error all[] = {Error::kEmptyFormula, Error::kBracketCount, Error::kEmptyBrackets, Error::kAdjacentBrackets,
                       Error::kFactorialPlacement, Error::kDegreePlacement, Error::kInadmissibleChar,
                       Error::kDoubledSymbol, Error::kDivisionByZero, Error::kFactorialDomain,
                       Error::kFactorialTooLarge, Error::kZeroPower, Error::kNegativeRoot, Error::kLogarithmDomain,
                       Error::kArcSineDomain, Error::kArcCosineDomain, Error::kAreaCosineDomain,
                       Error::kAreaTangentDomain, Error::kAreaCotangentDomain, Error::kUndefinedFailure,
                       Error::kSyntax, Error::kBadIndex};
  for (const Error e : all) EXPECT_FALSE(kalvor::ErrorText(static_cast<int>(e)).empty()) << static_cast<int>(e);
  Engine engine;
  EXPECT_TRUE(engine.SetForm(1, "1+@") == Error::kInadmissibleChar);
  EXPECT_TRUE(engine.SetForm(1, "1/x") == Error::kNone);
  static_cast<void>(engine.CalcForm(1, 0));
  EXPECT_TRUE(engine.GetErrNr() == Error::kDivisionByZero);
}

TEST(Utf8Input, ConvertsLikeTheToolAndRefusesWhatHasNoForm) {
  Engine engine;
  ASSERT_EQ(engine.SetForm(1, "SIN((X)\xC2\xB0) + ABS(-2)", Encoding::kUtf8), 0);
  EXPECT_EQ(engine.FormulaCode(1), "s((x)\xB0" "0)+\xA3(-2)");
  EXPECT_EQ(engine.CalcForm(1, 90), 3.0);
  // As Windows-1252 the two bytes of "°" are two characters the library refuses.
  EXPECT_EQ(engine.SetForm(1, "(90\xC2\xB0)", Encoding::kWindows1252), 12);
  // A character without a Windows-1252 form, and bytes that are no UTF-8, are inadmissible.
  EXPECT_EQ(engine.SetForm(1, "\xE2\x88\x9A(4)", Encoding::kUtf8), 12);
  EXPECT_EQ(engine.SetForm(1, "1+\xB0", Encoding::kUtf8), 12);
  EXPECT_EQ(engine.SetForm(1, "1+\xC0\xB0", Encoding::kUtf8), 12);  // an overlong form
  // "€" has a form (0x80), which the library then refuses as any other stray character.
  EXPECT_EQ(engine.SetForm(1, "1+\xE2\x82\xAC", Encoding::kUtf8), 12);
}

TEST(Utf8Input, ConversionRoundTripsEveryAssignedByte) {
  std::string all;
  for (int b = 1; b < 256; ++b) {
    if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D) all += static_cast<char>(b);
  }
  const kalvor::Windows1252Text back = kalvor::ToWindows1252(kalvor::ToUtf8(all));
  EXPECT_TRUE(back.ok());
  EXPECT_EQ(back.text, all);
  const kalvor::Windows1252Text bad = kalvor::ToWindows1252("ab\xE2\x88\x9A" "c\xFF");
  EXPECT_EQ(bad.failedAt, 2u);
  EXPECT_EQ(bad.failedLength, 3u);
  EXPECT_FALSE(bad.invalidUtf8);
  EXPECT_TRUE(kalvor::ToWindows1252("a\xFF").invalidUtf8);
}

TEST(SpanCalcForm, WritesWhatTheVectorsHoldIntoTheCallersMemory) {
  for (const FormulaCase& c : kFormulaCases) {
    Engine spans, vectors;
    Prepare(spans, c);
    Prepare(vectors, c);
    const std::vector<double> xs = XsAround(c.x, 9);
    Results got;
    got.values.assign(xs.size(), -1.0);
    got.errors.assign(xs.size(), -1);
    EXPECT_EQ(spans.CalcForm(1, xs, got.values, got.errors), xs.size());
    EXPECT_TRUE(Same(got, vectors.CalcForm(1, xs), xs)) << c.text;
  }
}

TEST(SpanCalcForm, StopsWhereAnOutputEndsAndAllocatesNothing) {
  Engine engine;
  ASSERT_EQ(engine.SetForm(1, "x*x+1"), 0);
  const std::array<double, 4> xs{1.0, 2.0, 3.0, 4.0};
  std::array<double, 4> values{};
  std::array<int32_t, 2> errors{};
  EXPECT_EQ(engine.CalcForm(1, xs, values, errors), 2u);  // the errors end first
  EXPECT_EQ(values[1], 5.0);
  EXPECT_EQ(values[2], 0.0);  // untouched

  std::array<double, 2> fewValues{};
  std::array<int32_t, 4> moreErrors{-1, -1, -1, -1};
  EXPECT_EQ(engine.CalcForm(1, xs, fewValues, moreErrors), 2u);  // the values end first
  EXPECT_EQ(fewValues, (std::array<double, 2>{2.0, 5.0}));
  EXPECT_EQ(moreErrors, (std::array<int32_t, 4>{0, 0, -1, -1}));  // the rest untouched

  std::array<int32_t, 4> allErrors{};
  const long before = allocations.load();
  EXPECT_EQ(engine.CalcForm(1, xs, values, allErrors), 4u);
  EXPECT_EQ(allocations.load(), before);
  EXPECT_EQ(values, (std::array<double, 4>{2.0, 5.0, 10.0, 17.0}));
}

}  // namespace
