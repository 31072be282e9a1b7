// Kalvor against muparser and hand-written C++: the same formulas over the same sequences of X,
// side by side in one run. After the run markdown tables give the time per call, the ratios and
// the goals with the worst case of each; times are CPU time, the least of the repetitions.
#include <benchmark/benchmark.h>
#include <muParser.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "kalvor.h"
#include "kalvor.hpp"

namespace {

// Shared by the C++ lambdas below, so that they compute π the same way for the degree sign and for
// ARCCOT.
constexpr double kPi = std::numbers::pi;
constexpr double kY = 3.15;  // the defaults of the demonstration's first example
constexpr double kZ = 16;
// Every timing loop walks its sequence with `i++ % kCount`, so one benchmark iteration reads one X
// and the sequence starts over after 1024 calls.
constexpr std::size_t kCount = 1024;  // X per sequence

using Native = double (*)(double x, double y, double z);

// 1024 X: first + step * (i % period). The steps have no short binary form, so that X's value
// text takes every path it takes in a real table.
struct Sequence {
  const char* name;
  double first, step;
  // By default X never repeats inside a sequence. A shorter period makes it wrap: with kWhole's
  // 151, i = 200 gives X = 49.
  std::size_t period = kCount;
};

// For i = 2, X = -7.3 + 0.0346 = -7.2654. The last X is -7.3 + 0.0173 * 1023 ≈ 10.40.
constexpr Sequence kPlot{"plot", -7.3, 0.0173};      // a plot over [-7.3, 10.4): about 3 periods of sin
constexpr Sequence kWide{"wide", -1000.3, 1.9537};   // [-1000.3, 1000.3): about 320 periods

// Builds each sequence once and caches it by the Sequence's address, so two Sequence objects with
// equal fields get two separate vectors. The returned reference stays valid because std::map never
// moves its elements.
const std::vector<double>& XValues(const Sequence& s) {
  static std::map<const Sequence*, std::vector<double>> cache;
  std::vector<double>& v = cache[&s];
  // The vector is empty only on the first request for a sequence; after the resize to kCount it
  // never is again.
  if (v.empty()) {
    v.resize(kCount);
    // The index wraps at the period before scaling. For kWhole, i = 151 gives X = 0 again.
    for (std::size_t i = 0; i < kCount; ++i) v[i] = s.first + s.step * static_cast<double>(i % s.period);
  }
  return v;
}

// A formula in both languages and by hand. Kalvor's text is Windows-1252: the degree sign is the
// byte 0xB0. muparser's `log` is to base 10, `ln` the natural logarithm. The C++ is called through
// a pointer the compiler cannot see through, so that each is an out-of-line call.
struct Formula {
  const char* name;
  const char* kalvor;
  const char* muparser;  // nullptr where muparser has nothing comparable
  // Called with X, Y and Z every time; formulas of X alone ignore the other two.
  Native native;
};

// Each entry is timed over both kFormulaSequences for "eval" and "batch", and once each for
// "setform" and "insyz". Only example1 reads Y and Z. With Y = 3.15 and Z = 16 its constant part
// is π * 9.9225 + 4.
const Formula kFormulas[] = {
    {"example1", "SIN((X/2)\xB0) + Pi * Y ^ 2 + SQRT(Z)", "sin(x/2*_pi/180) + _pi*y^2 + sqrt(z)",
     [](double x, double y, double z) { return std::sin(x / 2 * kPi / 180) + kPi * y * y + std::sqrt(z); }},
    {"cubic", "2*X^3 - 4*X^2 + 3*X - 7", "2*x^3 - 4*x^2 + 3*x - 7",
     [](double x, double, double) { return 2 * x * x * x - 4 * x * x + 3 * x - 7; }},
    {"rational", "(3*X^2 - 2*X + 1) / (X^2 + 4)", "(3*x^2 - 2*x + 1) / (x^2 + 4)",
     [](double x, double, double) { return (3 * x * x - 2 * x + 1) / (x * x + 4); }},
    {"nested", "SQRT(ABS(SIN(SQRT(ABS(X) + 1))))", "sqrt(abs(sin(sqrt(abs(x) + 1))))",
     [](double x, double, double) { return std::sqrt(std::fabs(std::sin(std::sqrt(std::fabs(x) + 1)))); }},
    {"exp_cos_log", "EXP(-X/10) * COS(X) + LOG(X^2 + 1)", "exp(-x/10) * cos(x) + ln(x^2 + 1)",
     [](double x, double, double) { return std::exp(-x / 10) * std::cos(x) + std::log(x * x + 1); }},
};
const Sequence* const kFormulaSequences[] = {&kPlot, &kWide};

// Each function of X alone, over X where it is defined.
constexpr Sequence kPositive{"positive", 0.013, 0.0173};   // (0, 17.7)
constexpr Sequence kUnit{"unit", -0.99, 0.00193};          // (-1, 1)
constexpr Sequence kAboveOne{"above_one", 1.013, 0.0173};  // (1, 18.7)
constexpr Sequence kLarge{"large", 100000.37, 878.9173};   // [1e5, 1e6)
// With a step of 1 and a period of 151, X runs 0..150, and 150! still fits in a double.
constexpr Sequence kWhole{"whole", 0, 1, 151};             // 0, 1, ..., 150

// Truncates X to an int and multiplies 1..X. For X = 5 the product is 120; for any X below 1 the
// loop does not run and the result is 1.
double Factorial(double x) {
  double product = 1;
  for (int i = 1; i <= static_cast<int>(x); ++i) product *= i;
  return product;
}

// One function of X together with the single sequence it is measured over. Its name alone is the
// benchmark key, with no sequence part.
struct Function {
  Formula formula;
  const Sequence* sequence;
};

// The `_large` entries repeat SIN, COS and TAN under their own names, because "function" keys
// carry no sequence and would otherwise collide. factorial has no muparser form, so it gets no
// muparser benchmark and its muparser cells stay empty (NaN).
const Function kFunctions[] = {
    {{"SQRT", "SQRT(X)", "sqrt(x)", [](double x, double, double) { return std::sqrt(x); }}, &kPositive},
    {{"ABS", "ABS(X)", "abs(x)", [](double x, double, double) { return std::fabs(x); }}, &kPlot},
    {{"RU", "RU(X)", "rint(x)", [](double x, double, double) { return std::nearbyint(x); }}, &kPlot},
    {{"SIN", "SIN(X)", "sin(x)", [](double x, double, double) { return std::sin(x); }}, &kPlot},
    {{"COS", "COS(X)", "cos(x)", [](double x, double, double) { return std::cos(x); }}, &kPlot},
    {{"TAN", "TAN(X)", "tan(x)", [](double x, double, double) { return std::tan(x); }}, &kPlot},
    {{"ARCTAN", "ARCTAN(X)", "atan(x)", [](double x, double, double) { return std::atan(x); }}, &kPlot},
    {{"ARCCOT", "ARCCOT(X)", "_pi/2 - atan(x)", [](double x, double, double) { return kPi / 2 - std::atan(x); }},
     &kPlot},
    {{"ARCSIN", "ARCSIN(X)", "asin(x)", [](double x, double, double) { return std::asin(x); }}, &kUnit},
    {{"ARCCOS", "ARCCOS(X)", "acos(x)", [](double x, double, double) { return std::acos(x); }}, &kUnit},
    {{"LOG", "LOG(X)", "ln(x)", [](double x, double, double) { return std::log(x); }}, &kPositive},
    {{"LOGB2", "LOGB2(X)", "log2(x)", [](double x, double, double) { return std::log2(x); }}, &kPositive},
    {{"LOGB10", "LOGB10(X)", "log10(x)", [](double x, double, double) { return std::log10(x); }}, &kPositive},
    {{"EXP", "EXP(X)", "exp(x)", [](double x, double, double) { return std::exp(x); }}, &kPlot},
    {{"EXPB2", "EXPB2(X)", "2^x", [](double x, double, double) { return std::exp2(x); }}, &kPlot},
    {{"EXPB10", "EXPB10(X)", "10^x", [](double x, double, double) { return std::pow(10.0, x); }}, &kPlot},
    {{"SINH", "SINH(X)", "sinh(x)", [](double x, double, double) { return std::sinh(x); }}, &kPlot},
    {{"COSH", "COSH(X)", "cosh(x)", [](double x, double, double) { return std::cosh(x); }}, &kPlot},
    {{"TANH", "TANH(X)", "tanh(x)", [](double x, double, double) { return std::tanh(x); }}, &kPlot},
    {{"ARSINH", "ARSINH(X)", "asinh(x)", [](double x, double, double) { return std::asinh(x); }}, &kPlot},
    {{"ARCOSH", "ARCOSH(X)", "acosh(x)", [](double x, double, double) { return std::acosh(x); }}, &kAboveOne},
    {{"ARTANH", "ARTANH(X)", "atanh(x)", [](double x, double, double) { return std::atanh(x); }}, &kUnit},
    {{"ARCOTH", "ARCOTH(X)", "0.5*ln((x+1)/(x-1))",
      [](double x, double, double) { return 0.5 * std::log((x + 1) / (x - 1)); }},
     &kAboveOne},
    {{"factorial", "((X)!)", nullptr, [](double x, double, double) { return Factorial(x); }}, &kWhole},
    {{"degree", "((X)\xB0)", "x*_pi/180", [](double x, double, double) { return x * kPi / 180; }}, &kPlot},
    {{"SIN_large", "SIN(X)", "sin(x)", [](double x, double, double) { return std::sin(x); }}, &kLarge},
    {{"COS_large", "COS(X)", "cos(x)", [](double x, double, double) { return std::cos(x); }}, &kLarge},
    {{"TAN_large", "TAN(X)", "tan(x)", [](double x, double, double) { return std::tan(x); }}, &kLarge},
};
// PrintFunctions divides each function's Kalvor time by this row's. The name must match an entry
// of kFunctions, or every ratio in that column becomes NaN.
constexpr const char* kSineRow = "SIN";  // the function the others are measured against

// Formulas that fail below X = 500: over "pass" every X gives a value, over "fail" every X an
// error, over "half" (X in (0, 1000)) the first 512 fail and the other 512 pass.
constexpr Sequence kPass{"pass", 500.37, 0.4883};
// The last X is 0.37 + 0.4883 * 1023 ≈ 499.91, still below 500, so every X fails. kPass starts at
// 500.37 and ends near 999.9.
constexpr Sequence kFail{"fail", 0.37, 0.4883};
// X at i = 511 is 0.37 + 0.9766 * 511 ≈ 499.41, which fails. X at i = 512 is ≈ 500.39, which
// passes.
constexpr Sequence kHalf{"half", 0.37, 0.9766};
// The number of failing X that Agree expects over kHalf, for i = 0..511.
constexpr std::size_t kHalfFailing = 512;
// The order matters: PrintErrors reads index 0 as pass, 1 as fail and 2 as half.
const Sequence* const kErrorSequences[] = {&kPass, &kFail, &kHalf};

// Each formula fails below X = 500. For arcsin the reason is that 500/X exceeds 1. Agree compares
// values only at the X where Kalvor reports no error, so the native NaNs there are never compared.
const Formula kFailing[] = {
    {"log", "LOG(X-500)", "ln(x-500)", [](double x, double, double) { return std::log(x - 500); }},
    {"sqrt", "SQRT(X-500)", "sqrt(x-500)", [](double x, double, double) { return std::sqrt(x - 500); }},
    {"arcsin", "ARCSIN(500/X)", "asin(500/x)", [](double x, double, double) { return std::asin(500 / x); }},
    {"exp_cos_log", "EXP(-X/1000) * COS(X) + LOG(X-500)", "exp(-x/1000) * cos(x) + ln(x-500)",
     [](double x, double, double) { return std::exp(-x / 1000) * std::cos(x) + std::log(x - 500); }},
};

// Stores the formula in slot 1 with Y and Z inserted; false if Kalvor refuses it.
bool KalvorSetUp(const char* formula) {
  // The formula is passed as a pointer into a writable copy rather than into the string literal.
  std::string text = formula;
  double y = kY, z = kZ;
  // Every Kalvor benchmark and check in this file uses slot 1 of a single-slot table.
  klv_SetFDim(1);
  klv_SetForm(1, text.data(), -2, nullptr);
  // Y and Z are fixed after the formula is stored. Each later klv_CalcForm only supplies X.
  klv_InsYZ(1, &y, &z);
  // Read straight after SetForm and InsYZ, so a nonzero number comes from one of these two calls.
  return klv_GetErrNr() == 0;
}

// muparser keeps the addresses of x, y and z. The object must therefore stay where it was built,
// and writing x before Eval is how a new X reaches the parser.
struct MuParser {
  mu::Parser parser;
  double x = 0, y = kY, z = kZ;
  explicit MuParser(const char* expression) {
    parser.DefineVar("x", &x);
    parser.DefineVar("y", &y);
    parser.DefineVar("z", &z);
    parser.SetExpr(expression);
  }
};

// klv_CalcForm takes X through the pointer and leaves the result in the same variable, so x is the
// value afterwards.
void EvalKalvor(benchmark::State& state, const char* formula, const Sequence* s) {
  if (!KalvorSetUp(formula)) return state.SkipWithError("formula refused");
  const std::vector<double>& xs = XValues(*s);
  std::size_t i = 0;
  for (auto _ : state) {
    double x = xs[i++ % kCount];
    klv_CalcForm(1, &x);
    benchmark::DoNotOptimize(x);
  }
  // Checked once, after timing, so it reflects only the last X. Agree has already required every X
  // of these sequences to evaluate without error.
  if (klv_GetErrNr() != 0) state.SkipWithError("evaluation error");
}

// One X and its error number, as a host that tabulates a formula over a range calls them.
void EvalKalvorWithError(benchmark::State& state, const char* formula, const Sequence* s) {
  if (!KalvorSetUp(formula)) return state.SkipWithError("formula refused");
  const std::vector<double>& xs = XValues(*s);
  std::size_t i = 0;
  for (auto _ : state) {
    double x = xs[i++ % kCount];
    klv_CalcForm(1, &x);
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(klv_GetErrNr());
  }
}

void EvalMuParser(benchmark::State& state, const char* expression, const Sequence* s) {
  MuParser mp(expression);
  const std::vector<double>& xs = XValues(*s);
  std::size_t i = 0;
  for (auto _ : state) {
    mp.x = xs[i++ % kCount];
    double result = mp.parser.Eval();
    benchmark::DoNotOptimize(result);
  }
}

void EvalNative(benchmark::State& state, Native native, const Sequence* s) {
  const std::vector<double>& xs = XValues(*s);
  std::size_t i = 0;
  double y = kY, z = kZ;
  // Hiding the pointer's value keeps the compiler from resolving it to one lambda.
  benchmark::DoNotOptimize(native);  // an out-of-line call, never inlined into the loop
  for (auto _ : state) {
    benchmark::DoNotOptimize(y);  // Y and Z stay run-time values, as in the parsers
    benchmark::DoNotOptimize(z);
    double result = native(xs[i++ % kCount], y, z);
    benchmark::DoNotOptimize(result);
  }
}

// A whole sequence per iteration: Kalvor's C++ interface into preallocated outputs against
// muparser's bulk mode, where every variable is an array of the sequence's length. The tables
// report the time per X. Debian's muparser runs its bulk mode on OpenMP threads (as many as
// OMP_NUM_THREADS says, which scripts/bench.sh sets to 1); CPU time counts all of them.
void BatchKalvor(benchmark::State& state, const char* formula, const Sequence* s) {
  // A fresh Engine per benchmark. Values and error numbers go into vectors sized once, outside the
  // loop, so the timed loop allocates nothing for them.
  kalvor::Engine engine;
  double y = kY, z = kZ;
  if (engine.SetForm(1, formula) != 0) return state.SkipWithError("formula refused");
  engine.InsYZ(1, &y, &z);
  std::vector<double> values(kCount);
  std::vector<int32_t> errors(kCount);
  for (auto _ : state) {
    // XValues only returns the cached vector here; one call covers all 1024 X, and the tables
    // divide the time by kCount.
    benchmark::DoNotOptimize(engine.CalcForm(1, XValues(*s), values, errors));
    // Makes the writes into values and errors count as observed, so they cannot be dropped.
    benchmark::ClobberMemory();
  }
}

void BatchMuParser(benchmark::State& state, const char* expression, const Sequence* s) {
  // xs is a copy because muparser takes writable addresses. Y and Z are arrays of one repeated
  // value, because bulk mode reads every variable as an array of kCount.
  std::vector<double> xs = XValues(*s), ys(kCount, kY), zs(kCount, kZ), results(kCount);
  mu::Parser parser;
  parser.DefineVar("x", xs.data());
  parser.DefineVar("y", ys.data());
  parser.DefineVar("z", zs.data());
  parser.SetExpr(expression);
  for (auto _ : state) {
    // One call evaluates all kCount positions into results.
    parser.Eval(results.data(), static_cast<int>(kCount));
    benchmark::ClobberMemory();
  }
}

// Times klv_SetForm alone. The zero-terminated buffer is built before the loop, so copying the
// text is not timed.
void SetFormKalvor(benchmark::State& state, const Formula& f) {
  klv_SetFDim(1);
  const std::string text = f.kalvor;
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  for (auto _ : state) klv_SetForm(1, buffer.data(), -2, nullptr);
  if (klv_GetErrNr() != 0) state.SkipWithError("formula refused");
}

// SetForm, Y and Z and the first value: everything a host does before its first result.
void SetFormFirstCalcKalvor(benchmark::State& state, const Formula& f) {
  klv_SetFDim(1);
  const std::string text = f.kalvor;
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  double y = kY, z = kZ;
  for (auto _ : state) {
    klv_SetForm(1, buffer.data(), -2, nullptr);
    klv_InsYZ(1, &y, &z);
    // Always the first X of kPlot, -7.3; the cached lookup is inside the timed loop.
    double x = XValues(kPlot)[0];
    klv_CalcForm(1, &x);
    benchmark::DoNotOptimize(x);
  }
  if (klv_GetErrNr() != 0) state.SkipWithError("formula refused");
}

// The constructor has already set the expression once. Calling SetExpr again on every iteration
// makes each Eval the first one after a new expression, so parsing is included in every timed
// call.
void SetExprFirstEvalMuParser(benchmark::State& state, const Formula& f) {
  MuParser mp(f.muparser);
  const std::string expression = f.muparser;
  for (auto _ : state) {
    mp.parser.SetExpr(expression);
    double result = mp.parser.Eval();
    benchmark::DoNotOptimize(result);
  }
}

// Only klv_InsYZ is timed. Y takes the kPlot values in turn, so each call inserts a different Y,
// and nothing is evaluated.
void InsYZKalvor(benchmark::State& state, const Formula& f) {
  if (!KalvorSetUp(f.kalvor)) return state.SkipWithError("formula refused");
  const std::vector<double>& xs = XValues(kPlot);
  std::size_t i = 0;
  for (auto _ : state) {
    double y = xs[i++ % kCount], z = kZ;
    klv_InsYZ(1, &y, &z);
  }
}

// The three implementations must agree before their speed is compared, and the failing formulas
// must fail exactly where the tables say.
bool Agree(const Formula& f, const Sequence& s, std::size_t expectedFailures) {
  if (!KalvorSetUp(f.kalvor)) {
    std::fprintf(stderr, "%s: refused\n", f.kalvor);
    return false;
  }
  std::size_t failures = 0;
  for (double x : XValues(s)) {
    double k = x;
    klv_CalcForm(1, &k);
    // An error is only counted, not compared. The final count has to equal expectedFailures.
    if (klv_GetErrNr() != 0) {
      ++failures;
      continue;
    }
    // X as the formula reads it: its value text
    const double read = std::strtod(kalvor::ValueText(x).c_str(), nullptr);
    const double n = f.native(read, kY, kZ);
    double m = n;
    if (f.muparser != nullptr) {
      // A new parser for every X that needs checking, since this runs before timing.
      MuParser mp(f.muparser);
      mp.x = read;
      m = mp.parser.Eval();
    }
    // The tolerance is relative above 1 and absolute below it. For n = 1e6 the allowed difference
    // is 1e-3; for n = 0.5 it is 1e-9.
    const double scale = std::fmax(1.0, std::fabs(n));
    // Written as a negated <= so that a NaN from either side fails the comparison.
    if (!(std::fabs(k - n) <= 1e-9 * scale) || !(std::fabs(m - n) <= 1e-9 * scale)) {
      std::fprintf(stderr, "%s over %s: X = %.17g gives %.17g (Kalvor), %.17g (muparser), %.17g (C++)\n",
                   f.kalvor, s.name, x, k, m, n);
      return false;
    }
  }
  if (failures != expectedFailures) {
    std::fprintf(stderr, "%s over %s: %zu X fail, expected %zu\n", f.kalvor, s.name, failures, expectedFailures);
    return false;
  }
  return true;
}

// `Agree(...) && ok` calls Agree before testing ok, so every mismatch is printed rather than only
// the first.
bool AllAgree() {
  bool ok = true;
  for (const Formula& f : kFormulas) {
    for (const Sequence* s : kFormulaSequences) ok = Agree(f, *s, 0) && ok;
  }
  for (const Function& f : kFunctions) ok = Agree(f.formula, *f.sequence, 0) && ok;
  for (const Formula& f : kFailing) {
    // Within one failing formula the chain stops at the first sequence that does not agree.
    ok = Agree(f, kPass, 0) && Agree(f, kFail, kCount) && Agree(f, kHalf, kHalfFailing) && ok;
  }
  return ok;
}

// For example "eval/cubic/plot/kalvor", or "function/SIN/kalvor" when the sequence is null. These
// strings both register the benchmarks and look up their times, so both sides must build them the
// same way.
std::string Name(const char* group, const char* formula, const Sequence* s, const char* who) {
  std::string name = std::string(group) + "/" + formula;
  if (s != nullptr) name += std::string("/") + s->name;
  return name + "/" + who;
}

// Keeps the least time per call of every benchmark for the closing tables.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  // The console output stays as usual; this override also records one time per benchmark for the
  // closing tables.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // With repetitions, only the "min" statistic that Register adds is kept.
      const bool least = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
      // Without repetitions there is no aggregate, so the single run is kept instead.
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      if (run.error_occurred || !(least || single)) continue;
      // CPU time per iteration, keyed by the run's name; Get looks it up with the string from
      // Name.
      nanoseconds_[run.run_name.str()] = run.GetAdjustedCPUTime();
    }
  }

  // Must be called after RunSpecifiedBenchmarks has fed ReportRuns. Any figure that was never
  // recorded prints as nan.
  void PrintTables() {
    std::printf("\n| Formula | X | Kalvor ns | muparser ns | C++ ns | Kalvor/muparser | Kalvor/C++ |\n");
    std::printf("|---|---|---:|---:|---:|---:|---:|\n");
    for (const Formula& f : kFormulas) {
      for (const Sequence* s : kFormulaSequences) EvalRow(f, s);
    }
    PrintFunctions();
    PrintErrors();
    const char* threads = std::getenv("OMP_NUM_THREADS");
    std::printf("\n| Formula | X | Kalvor batch ns per X | muparser bulk ns per X (OMP_NUM_THREADS=%s) | muparser Eval ns |"
                " batch/Eval | batch/bulk |\n", threads != nullptr ? threads : "unset");
    std::printf("|---|---|---:|---:|---:|---:|---:|\n");
    for (const Formula& f : kFormulas) {
      // The "muparser Eval" column reuses the single-X times of the eval group. For the failing
      // formulas it reuses the errors group over kHalf.
      for (const Sequence* s : kFormulaSequences) BatchRow(f.name, s, Get(Name("eval", f.name, s, "muparser")));
    }
    for (const Formula& f : kFailing) BatchRow(f.name, &kHalf, Get(Name("errors", f.name, &kHalf, "muparser")));
    std::printf("\n| Formula | klv_SetForm ns | SetForm+InsYZ+CalcForm ns | muparser SetExpr+Eval ns |"
                " SetForm/muparser | klv_InsYZ ns |\n");
    std::printf("|---|---:|---:|---:|---:|---:|\n");
    for (const Formula& f : kFormulas) SetFormRow(f.name);
    // Last, because the row methods above fill the Worst records it prints.
    PrintGoals();
  }

 private:
  // The worst ratio seen for one goal, and where.
  struct Worst {
    double ratio = 0;
    std::string where;
    void See(double r, const std::string& at) {
      if (!(r <= ratio)) ratio = r, where = at;  // NaN (a missing figure) counts as worst
    }
  };

  // NaN when no run was recorded under the name, as for factorial's muparser row or a skipped
  // benchmark. Every ratio that uses it is then NaN.
  double Get(const std::string& name) const {
    const auto it = nanoseconds_.find(name);
    return it == nanoseconds_.end() ? NAN : it->second;
  }

  void EvalRow(const Formula& f, const Sequence* s) {
    const double k = Get(Name("eval", f.name, s, "kalvor")), m = Get(Name("eval", f.name, s, "muparser")),
                 n = Get(Name("eval", f.name, s, "native"));
    std::printf("| %s | %s | %.1f | %.1f | %.1f | %.2f | %.2f |\n", f.name, s->name, k, m, n, k / m, k / n);
    const std::string at = std::string(f.name) + " over " + s->name;
    versusMuparser_.See(k / m, at);
    versusNative_.See(k / n, at);
  }

  void PrintFunctions() {
    const double sine = Get(Name("function", kSineRow, nullptr, "kalvor"));
    std::printf("\n| Function of X | X | Kalvor ns | Kalvor/SIN(X) | muparser ns | C++ ns | Kalvor/muparser |"
                " Kalvor/C++ | batch ns per X | batch/muparser |\n");
    std::printf("|---|---|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const Function& f : kFunctions) {
      const char* name = f.formula.name;
      const double k = Get(Name("function", name, nullptr, "kalvor")),
                   m = Get(Name("function", name, nullptr, "muparser")),
                   n = Get(Name("function", name, nullptr, "native")),
                   b = Get(Name("function", name, nullptr, "batch")) / static_cast<double>(kCount);
      std::printf("| `%s` | %s | %.1f | %.2f | %.1f | %.1f | %.2f | %.2f | %.1f | %.2f |\n", name, f.sequence->name, k,
                  k / sine, m, n, k / m, k / n, b, b / m);
      versusSine_.See(k / sine, name);
    }
  }

  void PrintErrors() {
    std::printf("\n| Formula | Kalvor pass ns | Kalvor fail ns | Kalvor half ns | fail/pass |"
                " muparser pass ns | muparser fail ns | muparser half ns | Kalvor/muparser half |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const Formula& f : kFailing) {
      // Index i follows kErrorSequences: pass, fail, half.
      double k[3], m[3];
      for (int i = 0; i < 3; ++i) {
        k[i] = Get(Name("errors", f.name, kErrorSequences[i], "kalvor"));
        m[i] = Get(Name("errors", f.name, kErrorSequences[i], "muparser"));
      }
      std::printf("| `%s` | %.1f | %.1f | %.1f | %.2f | %.1f | %.1f | %.1f | %.2f |\n", f.kalvor, k[0], k[1], k[2],
                  k[1] / k[0], m[0], m[1], m[2], k[2] / m[2]);
      failVersusPass_.See(k[1] / k[0], f.name);
    }
  }

  // eval is the caller's single-X muparser time, so "batch/Eval" compares per-X cost across the
  // two interfaces.
  void BatchRow(const char* formula, const Sequence* s, double eval) {
    const double count = static_cast<double>(kCount);
    const double k = Get(Name("batch", formula, s, "kalvor")) / count,
                 bulk = Get(Name("batch", formula, s, "muparser")) / count;
    std::printf("| %s | %s | %.1f | %.1f | %.1f | %.2f | %.2f |\n", formula, s->name, k, bulk, eval, k / eval,
                k / bulk);
    const std::string at = std::string(formula) + " over " + s->name;
    batchVersusEval_.See(k / eval, at);
    batchVersusBulk_.See(k / bulk, at);
  }

  void SetFormRow(const char* formula) {
    const double set = Get(Name("setform", formula, nullptr, "kalvor")),
                 first = Get(Name("setform", formula, nullptr, "kalvor_first_calc")),
                 mu = Get(Name("setform", formula, nullptr, "muparser")),
                 ins = Get(Name("insyz", formula, nullptr, "kalvor"));
    std::printf("| %s | %.0f | %.0f | %.0f | %.2f | %.0f |\n", formula, set, first, mu, set / mu, ins);
    setFormVersusMuparser_.See(set / mu, formula);
  }

  // A goal is met when its worst ratio is at most its limit. A NaN ratio is never met.
  void PrintGoals() const {
    std::printf("\n| Goal | Limit | Worst | Where | Met |\n|---|---:|---:|---|---|\n");
    GoalRow("Kalvor/muparser Eval, one X per call", 1.25, versusMuparser_);
    GoalRow("Kalvor/C++ (out of line)", 3, versusNative_);
    GoalRow("function of X / SIN(X)", 2, versusSine_);
    GoalRow("failing X / passing X", 2, failVersusPass_);
    GoalRow("batch/muparser Eval", 0.5, batchVersusEval_);
    GoalRow("batch/muparser bulk", 1, batchVersusBulk_);
    GoalRow("klv_SetForm/muparser SetExpr+Eval", 0.25, setFormVersusMuparser_);
  }

  static void GoalRow(const char* goal, double limit, const Worst& worst) {
    std::printf("| %s | %.2f | %.2f | %s | %s |\n", goal, limit, worst.ratio, worst.where.c_str(),
                worst.ratio <= limit ? "yes" : "no");
  }

  // Nanoseconds per call, keyed by benchmark name.
  std::map<std::string, double> nanoseconds_;
  Worst versusMuparser_, versusNative_, versusSine_, failVersusPass_, batchVersusEval_, batchVersusBulk_,
      setFormVersusMuparser_;
};

// The statistic behind "min": the least of the repetitions, or NaN if there are none.
double Least(const std::vector<double>& v) { return v.empty() ? NAN : *std::min_element(v.begin(), v.end()); }

// Every benchmark gets the extra "min" statistic, which ReportRuns prefers whenever repetitions
// are requested.
void Register(const std::string& name, auto function, auto... arguments) {
  benchmark::RegisterBenchmark(name.c_str(), function, arguments...)->ComputeStatistics("min", Least);
}

// The group and role strings here must match those the row methods pass to Get, or their cells
// read NaN.
void RegisterAll() {
  for (const Formula& f : kFormulas) {
    for (const Sequence* s : kFormulaSequences) {
      Register(Name("eval", f.name, s, "kalvor"), EvalKalvor, f.kalvor, s);
      Register(Name("eval", f.name, s, "muparser"), EvalMuParser, f.muparser, s);
      Register(Name("eval", f.name, s, "native"), EvalNative, f.native, s);
    }
  }
  for (const Function& f : kFunctions) {
    const char* name = f.formula.name;
    Register(Name("function", name, nullptr, "kalvor"), EvalKalvor, f.formula.kalvor, f.sequence);
    // Skips factorial, the one function with no muparser form.
    if (f.formula.muparser != nullptr) {
      Register(Name("function", name, nullptr, "muparser"), EvalMuParser, f.formula.muparser, f.sequence);
    }
    Register(Name("function", name, nullptr, "native"), EvalNative, f.formula.native, f.sequence);
    Register(Name("function", name, nullptr, "batch"), BatchKalvor, f.formula.kalvor, f.sequence);
  }
  for (const Formula& f : kFailing) {
    for (const Sequence* s : kErrorSequences) {
      Register(Name("errors", f.name, s, "kalvor"), EvalKalvorWithError, f.kalvor, s);
      Register(Name("errors", f.name, s, "muparser"), EvalMuParser, f.muparser, s);
    }
  }
  for (const Formula& f : kFormulas) {
    for (const Sequence* s : kFormulaSequences) {
      Register(Name("batch", f.name, s, "kalvor"), BatchKalvor, f.kalvor, s);
      Register(Name("batch", f.name, s, "muparser"), BatchMuParser, f.muparser, s);
    }
  }
  for (const Formula& f : kFailing) {
    Register(Name("batch", f.name, &kHalf, "kalvor"), BatchKalvor, f.kalvor, &kHalf);
    Register(Name("batch", f.name, &kHalf, "muparser"), BatchMuParser, f.muparser, &kHalf);
  }
  for (const Formula& f : kFormulas) {
    Register(Name("setform", f.name, nullptr, "kalvor"), SetFormKalvor, f);
    Register(Name("setform", f.name, nullptr, "kalvor_first_calc"), SetFormFirstCalcKalvor, f);
    Register(Name("setform", f.name, nullptr, "muparser"), SetExprFirstEvalMuParser, f);
    Register(Name("insyz", f.name, nullptr, "kalvor"), InsYZKalvor, f);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Agreement is checked before benchmark::Initialize reads the arguments. Any mismatch ends the
  // program with 1 before anything is timed.
  if (!AllAgree()) return 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RegisterAll();
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Printed after all runs are reported and before shutdown.
  reporter.PrintTables();
  benchmark::Shutdown();
  return 0;
}
