// Kalvor against muparser and hand-written C++: the same formulas over the same sequence of X
// values, side by side in one run. After the run a markdown table gives the time per call and the
// ratios (Kalvor / muparser and Kalvor / C++), taken from CPU time so that other load on the
// machine counts less.
#include <benchmark/benchmark.h>
#include <muParser.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "kalvor.h"
#include "kalvor.hpp"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kY = 3.15;  // the defaults of the demonstration's first example
constexpr double kZ = 16;

struct Formula {
  const char* name;
  const char* kalvor;    // Windows-1252: the degree sign is byte 0xB0
  const char* muparser;
  double (*native)(double x, double y, double z);
};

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

// The X values of a plot over [-7.3, 10.4): none of them has a short decimal form.
const std::vector<double>& XValues() {
  static const std::vector<double> values = [] {
    std::vector<double> v(1024);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = -7.3 + 0.0173 * static_cast<double>(i);
    return v;
  }();
  return values;
}

double XAt(std::size_t i) { return XValues()[i & 1023]; }

// Stores the formula in slot 1 with Y and Z inserted; false if Kalvor refuses it.
bool KalvorSetUp(const Formula& f) {
  std::string text = f.kalvor;
  double y = kY, z = kZ;
  klv_SetFDim(1);
  klv_SetForm(1, text.data(), -2, nullptr);
  klv_InsYZ(1, &y, &z);
  return klv_GetErrNr() == 0;
}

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

void EvalKalvor(benchmark::State& state, const Formula& f) {
  if (!KalvorSetUp(f)) return state.SkipWithError("formula refused");
  std::size_t i = 0;
  for (auto _ : state) {
    double x = XAt(i++);
    klv_CalcForm(1, &x);
    benchmark::DoNotOptimize(x);
  }
  if (klv_GetErrNr() != 0) state.SkipWithError("evaluation error");
}

void EvalMuParser(benchmark::State& state, const Formula& f) {
  MuParser mp(f.muparser);
  std::size_t i = 0;
  for (auto _ : state) {
    mp.x = XAt(i++);
    double result = mp.parser.Eval();
    benchmark::DoNotOptimize(result);
  }
}

void EvalNative(benchmark::State& state, const Formula& f) {
  std::size_t i = 0;
  double y = kY, z = kZ;
  for (auto _ : state) {
    benchmark::DoNotOptimize(y);  // Y and Z stay run-time values, as in the parsers
    benchmark::DoNotOptimize(z);
    double result = f.native(XAt(i++), y, z);
    benchmark::DoNotOptimize(result);
  }
}

// A whole table of X per iteration: Kalvor's C++ interface against muparser's bulk mode, where
// every variable is an array of the table's length. The table reports the time per X. Debian's
// muparser runs its bulk mode on OpenMP threads; CPU time counts all of them, and the table also
// sets Kalvor's batch against muparser's Eval one X at a time, which is the faster of the two.
void BatchKalvor(benchmark::State& state, const Formula& f) {
  kalvor::Engine engine;
  double y = kY, z = kZ;
  if (engine.SetForm(1, f.kalvor) != 0) return state.SkipWithError("formula refused");
  engine.InsYZ(1, &y, &z);
  for (auto _ : state) {
    kalvor::Results results = engine.CalcForm(1, XValues());
    benchmark::DoNotOptimize(results.values.data());
  }
}

void BatchMuParser(benchmark::State& state, const Formula& f) {
  std::vector<double> xs = XValues(), ys(xs.size(), kY), zs(xs.size(), kZ), results(xs.size());
  mu::Parser parser;
  parser.DefineVar("x", xs.data());
  parser.DefineVar("y", ys.data());
  parser.DefineVar("z", zs.data());
  parser.SetExpr(f.muparser);
  for (auto _ : state) {
    parser.Eval(results.data(), static_cast<int>(results.size()));
    benchmark::DoNotOptimize(results.data());
  }
}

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
    double x = XAt(0);
    klv_CalcForm(1, &x);
    benchmark::DoNotOptimize(x);
  }
  if (klv_GetErrNr() != 0) state.SkipWithError("formula refused");
}

void SetExprFirstEvalMuParser(benchmark::State& state, const Formula& f) {
  MuParser mp(f.muparser);
  const std::string expression = f.muparser;
  for (auto _ : state) {
    mp.parser.SetExpr(expression);
    double result = mp.parser.Eval();
    benchmark::DoNotOptimize(result);
  }
}

void InsYZKalvor(benchmark::State& state, const Formula& f) {
  if (!KalvorSetUp(f)) return state.SkipWithError("formula refused");
  std::size_t i = 0;
  for (auto _ : state) {
    double y = XAt(i++), z = kZ;
    klv_InsYZ(1, &y, &z);
  }
}

// The three implementations must agree before their speed is compared.
bool SameResults(const Formula& f) {
  if (!KalvorSetUp(f)) return false;
  MuParser mp(f.muparser);
  for (std::size_t i = 0; i < XValues().size(); i += 37) {
    double k = XAt(i);
    klv_CalcForm(1, &k);
    mp.x = XAt(i);
    const double m = mp.parser.Eval(), n = f.native(XAt(i), kY, kZ);
    const double scale = std::fmax(1.0, std::fabs(n));
    if (std::fabs(k - n) > 1e-9 * scale || std::fabs(m - n) > 1e-9 * scale) {
      std::fprintf(stderr, "%s: X = %.17g gives %.17g (Kalvor), %.17g (muparser), %.17g (C++)\n",
                   f.name, XAt(i), k, m, n);
      return false;
    }
  }
  return klv_GetErrNr() == 0;
}

// Keeps the time per call of every benchmark for the closing table.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.error_occurred || (run.run_type == Run::RT_Aggregate && !median)) continue;
      nanoseconds_[run.run_name.str()] = run.GetAdjustedCPUTime();
    }
  }

  void PrintTable() const {
    std::printf("\n| Formula | Kalvor ns | muparser ns | C++ ns | Kalvor/muparser | Kalvor/C++ |\n");
    std::printf("|---|---:|---:|---:|---:|---:|\n");
    for (const Formula& f : kFormulas) Row(f.name, "eval/", "kalvor", "muparser", "native");
    std::printf("\n| Formula | Kalvor batch ns per X | muparser bulk ns per X | muparser Eval ns |"
                " Kalvor batch/muparser Eval |\n");
    std::printf("|---|---:|---:|---:|---:|\n");
    for (const Formula& f : kFormulas) BatchRow(f.name);
    std::printf("\n| Formula | klv_SetForm ns | SetForm+InsYZ+CalcForm ns | muparser SetExpr+Eval ns |"
                " SetForm/muparser | klv_InsYZ ns |\n");
    std::printf("|---|---:|---:|---:|---:|---:|\n");
    for (const Formula& f : kFormulas) SetFormRow(f.name);
  }

 private:
  double Get(const std::string& name) const {
    const auto it = nanoseconds_.find(name);
    return it == nanoseconds_.end() ? NAN : it->second;
  }

  void Row(const std::string& formula, const std::string& group, const char* a, const char* b,
           const char* c) const {
    const double ka = Get(group + formula + "/" + a), mb = Get(group + formula + "/" + b),
                 nc = Get(group + formula + "/" + c);
    std::printf("| %s | %.1f | %.1f | %.1f | %.2f | %.2f |\n", formula.c_str(), ka, mb, nc, ka / mb,
                ka / nc);
  }

  void BatchRow(const std::string& formula) const {
    const double count = static_cast<double>(XValues().size());
    const double k = Get("batch/" + formula + "/kalvor") / count, bulk = Get("batch/" + formula + "/muparser") / count,
                 eval = Get("eval/" + formula + "/muparser");
    std::printf("| %s | %.1f | %.1f | %.1f | %.2f |\n", formula.c_str(), k, bulk, eval, k / eval);
  }

  void SetFormRow(const std::string& formula) const {
    const double set = Get("setform/" + formula + "/kalvor"),
                 first = Get("setform/" + formula + "/kalvor_first_calc"),
                 mu = Get("setform/" + formula + "/muparser"), ins = Get("insyz/" + formula + "/kalvor");
    std::printf("| %s | %.0f | %.0f | %.0f | %.2f | %.0f |\n", formula.c_str(), set, first, mu, set / mu,
                ins);
  }

  std::map<std::string, double> nanoseconds_;
};

void RegisterAll() {
  for (const Formula& f : kFormulas) {
    const std::string name = f.name;
    benchmark::RegisterBenchmark(("eval/" + name + "/kalvor").c_str(), EvalKalvor, f);
    benchmark::RegisterBenchmark(("eval/" + name + "/muparser").c_str(), EvalMuParser, f);
    benchmark::RegisterBenchmark(("eval/" + name + "/native").c_str(), EvalNative, f);
  }
  for (const Formula& f : kFormulas) {
    const std::string name = f.name;
    benchmark::RegisterBenchmark(("batch/" + name + "/kalvor").c_str(), BatchKalvor, f);
    benchmark::RegisterBenchmark(("batch/" + name + "/muparser").c_str(), BatchMuParser, f);
  }
  for (const Formula& f : kFormulas) {
    const std::string name = f.name;
    benchmark::RegisterBenchmark(("setform/" + name + "/kalvor").c_str(), SetFormKalvor, f);
    benchmark::RegisterBenchmark(("setform/" + name + "/kalvor_first_calc").c_str(), SetFormFirstCalcKalvor, f);
    benchmark::RegisterBenchmark(("setform/" + name + "/muparser").c_str(), SetExprFirstEvalMuParser, f);
    benchmark::RegisterBenchmark(("insyz/" + name + "/kalvor").c_str(), InsYZKalvor, f);
  }
}

}  // namespace

int main(int argc, char** argv) {
  for (const Formula& f : kFormulas) {
    if (!SameResults(f)) return 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RegisterAll();
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintTable();
  benchmark::Shutdown();
  return 0;
}
