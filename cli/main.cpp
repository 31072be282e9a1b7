// kalvor: evaluates, tabulates and plots formulas from the command line, checks and lints them.
//
// Each formula goes into slot 1 of an engine of the tool's own, in silent mode: the tool prints
// every error itself, as its number and German text on standard error.
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <string>
#include <vector>

#include "check.hpp"
#include "encoding.hpp"
#include "input.hpp"
#include "kalvor.hpp"
#include "numbers.hpp"
#include "options.hpp"
#include "plot.hpp"
#include "progress.hpp"
#include "table.hpp"
#include "tool.hpp"
#include "translate.hpp"

namespace kalvor::cli {
namespace {

constexpr int kSlot = 1;
// X evaluated at a time: the first batch small, so that the first rows come out soon; each full
// batch doubles the next, up to a size that is worth spreading over the cores.
constexpr std::size_t kFirstBatch = 4096;
constexpr std::size_t kBatch = std::size_t{1} << 16;
constexpr std::uint64_t kMaxPlotPoints = 1'000'000;  // a plot keeps every point until it draws

// A formula as the user typed it, with its line in a file (0 on the command line).
struct Formula {
  long line;
  std::string text;
};

// Evaluates one batch: values[i] and errors[i] for xs[i], on every core the process may use (a
// batch too short to gain from threads stays on this one); the results are those of one thread.
void EvaluateBatch(Engine& engine, std::span<const double> xs, std::span<double> values, std::span<int32_t> errors) {
  static_cast<void>(engine.CalcForm(kSlot, xs, values, errors, kalvor::Threads{}));
}

// Where the values of X come from, a batch at a time: a range, a file, -x, or none (a formula
// without X is evaluated once). Each formula reads them from the start.
class XSource {
 public:
  virtual ~XSource() = default;
  virtual std::size_t Fill(std::span<double> batch) = 0;  // 0 at the end
  virtual void Rewind() = 0;
  virtual std::optional<std::uint64_t> Count() const = 0;
};

class RangeSource : public XSource {
 public:
  explicit RangeSource(Grid grid) : grid_(grid) {}
  std::size_t Fill(std::span<double> batch) override {
    std::size_t n = 0;
    for (; n < batch.size() && next_ < grid_.count(); ++n) batch[n] = grid_.At(next_++);
    return n;
  }
  void Rewind() override { next_ = 0; }
  std::optional<std::uint64_t> Count() const override { return grid_.count(); }

 private:
  Grid grid_;
  std::uint64_t next_ = 0;
};

// A file is read again for each formula; standard input, read once, is kept in memory where
// more than one formula needs it.
class FileSource : public XSource {
 public:
  FileSource(const std::string& path, bool keep) : reader_(path), stdin_(path == "-"), keep_(keep && stdin_) {}
  std::size_t Fill(std::span<double> batch) override {
    std::size_t n = 0;
    if (replay_) {
      for (; n < batch.size() && next_ < kept_.size(); ++n) batch[n] = kept_[next_++];
      return n;
    }
    for (; n < batch.size(); ++n) {
      const std::optional<double> x = reader_.Next();
      if (!x) break;
      batch[n] = *x;
      if (keep_) kept_.push_back(*x);
    }
    return n;
  }
  void Rewind() override {
    if (stdin_) replay_ = true, next_ = 0;
    else reader_.Rewind();
  }
  std::optional<std::uint64_t> Count() const override { return std::nullopt; }

 private:
  ValueReader reader_;
  bool stdin_, keep_, replay_ = false;
  std::vector<double> kept_;
  std::size_t next_ = 0;
};

class OneSource : public XSource {
 public:
  explicit OneSource(double x) : x_(x) {}
  std::size_t Fill(std::span<double> batch) override {
    if (done_ || batch.empty()) return 0;
    batch[0] = x_, done_ = true;
    return 1;
  }
  void Rewind() override { done_ = false; }
  std::optional<std::uint64_t> Count() const override { return 1; }

 private:
  double x_;
  bool done_ = false;
};

std::unique_ptr<XSource> MakeSource(const Options& o, std::size_t formulas) {
  if (o.Ranges()) {
    const long defaultPoints = o.svgFile.empty() ? 11 : 201;
    Grid grid(*o.from, *o.to, o.step, o.points.value_or(defaultPoints));
    if (!o.svgFile.empty() && grid.count() > kMaxPlotPoints) {
      throw ToolError(kUsage, "a plot draws at most " + std::to_string(kMaxPlotPoints) + " points; the range holds " +
                                  std::to_string(grid.count()));
    }
    return std::make_unique<RangeSource>(grid);
  }
  if (!o.xFile.empty()) return std::make_unique<FileSource>(o.xFile, formulas > 1);
  return std::make_unique<OneSource>(o.x.value_or(0.0));
}

// Without its value a letter would stay in the code and fail as a syntax error; say what is
// missing instead. The code is lower case and no function letter is x, y or z.
void RequireValues(const std::string& code, const Options& o, bool haveX, const std::string& origin) {
  const auto uses = [&code](char letter) { return code.find(letter) != std::string::npos; };
  if (uses('x') && !haveX) {
    throw ToolError(kUsage, origin + "the formula uses X: give -x VALUE, --x-values FILE, or a range with --from and --to");
  }
  if (uses('y') && !o.y) throw ToolError(kUsage, origin + "the formula uses Y: give -y VALUE");
  if (uses('z') && !o.z) throw ToolError(kUsage, origin + "the formula uses Z: give -z VALUE");
}

// The values of a plot, kept until it is drawn.
struct PlotData {
  std::vector<double> xs;
  Results results;
};

// The outcome of a run, for the exit status: a refused formula (at storing, or error 62 when
// evaluated, which only a fault of the formula raises) counts before a formula none of whose
// values could be computed.
struct Outcome {
  bool refused = false;    // some formula was refused (each is reported when met)
  int failure = 0;         // the first error of a formula that failed at every X
  std::string where;       // where that formula is
  bool anyFinite = false;  // some value is a finite number (a plot needs one)
};

// Prints the value of a single formula at a single X: a value alone, no table.
class ValueOnly : public RowWriter {
 public:
  ValueOnly(std::ostream& out, const Layout& layout) : out_(out), layout_(layout) {}
  void Add(const Row& r) override {
    if (r.error == 0) out_ << ValueText(r.value, layout_) << '\n';
  }

 private:
  std::ostream& out_;
  Layout layout_;
};

class Evaluation {
 public:
  Evaluation(const Options& o, std::vector<Formula> formulas)
      : o_(o), formulas_(std::move(formulas)), source_(MakeSource(o, formulas_.size())),
        progress_(!o.quiet, Total()) {
    const bool haveX = o.x || o.Ranges() || !o.xFile.empty();
    layout_ = Layout{!o.formulaFile.empty(), haveX, 0, o.digits, o.separator, o.decimalComma};
    for (const Formula& f : formulas_) layout_.formulaWidth = std::max(layout_.formulaWidth, DisplayWidth(f.text));
    if (o.format == Options::Format::kCsv) writer_ = CsvWriter(std::cout, layout_);
    if (o.format == Options::Format::kJson) writer_ = JsonWriter(std::cout, layout_);
    if (o.format == Options::Format::kText && o.svgFile.empty()) {
      writer_ = o.Tabulates() ? TableWriter(std::cout, layout_) : std::make_unique<ValueOnly>(std::cout, layout_);
    }
  }

  RowWriter* writer() { return writer_.get(); }

  int Run() {
    for (std::size_t i = 0; i < formulas_.size(); ++i) {
      if (i > 0) source_->Rewind();
      Evaluate(formulas_[i], i == 0);
    }
    if (writer_) writer_->End();
    if (!o_.svgFile.empty()) Plot();
    return Finish();
  }

 private:
  std::optional<std::uint64_t> Total() const {
    const std::optional<std::uint64_t> each = source_->Count();
    return each ? std::optional<std::uint64_t>(*each * formulas_.size()) : std::nullopt;
  }

  // Where a formula comes from, in a message.
  std::string Origin(const Formula& f) const {
    if (f.line == 0) return "";
    return (o_.formulaFile == "-" ? std::string("<stdin>") : o_.formulaFile) + ":" + std::to_string(f.line) + ": ";
  }

  // The linter's findings, one line each: "column 4: code: text" for the formula on the command
  // line, "FILE:LINE:4: code: text" for one from a file.
  void SayFindings(const Formula& f, const char* kind) {
    // With one X, also the findings its value gives (a negative base of a root).
    const bool oneX = source_->Count() == std::optional<std::uint64_t>(1);
    for (const Finding& finding : oneX ? Lint(f.text, LintValues{o_.x, o_.y, o_.z}) : Lint(f.text)) {
      const std::string column = std::to_string(finding.position + 1);
      const std::string where = f.line == 0 ? "column " + column : Origin(f).substr(0, Origin(f).size() - 2) + ":" + column;
      Say(std::string(kind) + where + ": " + std::string(LintCodeName(finding.code)) + ": " + finding.text);
    }
  }

  void Say(const std::string& line) {
    progress_.Erase();
    std::cout.flush();
    std::cerr << "kalvor: " << line << '\n';
  }

  // A refused formula: its error, then what the linter knows of it.
  void Refuse(const Formula& f, int error) {
    outcome_.refused = true;
    Say(Origin(f) + LibraryErrorText(error));
    SayFindings(f, "");
  }

  // Stores a formula; its error when refused. A character without a Windows-1252 form is named
  // for a formula on the command line, and is an inadmissible character (error 12) in a file,
  // as it is to a host.
  int Store(const Formula& f) {
    const int error = static_cast<int>(f.line == 0 ? engine_.SetForm(kSlot, Utf8ToWindows1252(f.text), Encoding::kWindows1252)
                                                   : engine_.SetForm(kSlot, f.text, Encoding::kUtf8));
    if (error != 0) return error;
    RequireValues(engine_.FormulaCode(kSlot), o_, layout_.xColumn, Origin(f));
    if (o_.y || o_.z) {
      double y = o_.y.value_or(0.0), z = o_.z.value_or(0.0);
      engine_.InsYZ(kSlot, &y, &z);
    }
    return 0;
  }

  void Evaluate(const Formula& f, bool firstPass) {
    std::vector<double> xs(kFirstBatch), values(kFirstBatch);
    std::vector<int32_t> errors(kFirstBatch);
    if (const int error = Store(f); error != 0) {
      const std::size_t n = source_->Fill(std::span(xs).first(1));
      Add({f.line, f.text, n == 1 ? xs[0] : 0.0, 0.0, error});
      Refuse(f, error);
      return;
    }
    if (!o_.quiet) SayFindings(f, "warning: ");
    bool someValue = false;
    int first = 0;
    ValueTextWatch watch("X");
    while (const std::size_t n = source_->Fill(xs)) {
      const std::span<const double> batch(xs.data(), n);
      EvaluateBatch(engine_, batch, std::span(values).first(n), std::span(errors).first(n));
      if (first == 0 && !someValue) first = errors[0];
      for (std::size_t i = 0; i < n; ++i) {
        Add({f.line, f.text, xs[i], values[i], errors[i]});
        someValue = someValue || errors[i] == 0;
        outcome_.anyFinite = outcome_.anyFinite || (errors[i] == 0 && std::isfinite(values[i]));
        if (firstPass && layout_.xColumn) watch.See(xs[i]);
      }
      if (!std::cout.flush()) throw ToolError(kOutputFailed, "cannot write to standard output");
      progress_.Advance(n);
      if (n == xs.size() && n < kBatch) {
        xs.resize(2 * n);
        values.resize(2 * n);
        errors.resize(2 * n);
      }
    }
    if (firstPass && !o_.quiet) {
      progress_.Erase();
      watch.Report();
    }
    if (someValue || first == 0) return;
    if (first == static_cast<int>(Error::kSyntax)) {
      Refuse(f, first);
    } else if (outcome_.failure == 0) {
      outcome_.failure = first;
      outcome_.where = Origin(f);
    }
  }

  void Add(const Row& row) {
    if (writer_) writer_->Add(row);
    if (!o_.svgFile.empty()) {
      plot_.xs.push_back(row.x);
      plot_.results.values.push_back(row.value);
      plot_.results.errors.push_back(row.error);
    }
  }

  // Y and Z as the title of a plot shows them.
  std::string PlotTitle() const {
    std::string given;
    if (o_.y) given += "Y = " + NumberText(*o_.y);
    if (o_.z) given += (given.empty() ? "" : ", ") + std::string("Z = ") + NumberText(*o_.z);
    const std::string& formula = formulas_.front().text;
    return given.empty() ? formula : formula + "   (" + given + ")";
  }

  void Plot() {
    if (!outcome_.anyFinite) {
      if (outcome_.failure == 0 && !outcome_.refused) throw ToolError(kEvaluationFailed, "no finite value to draw");
      return;  // the status reports the failure
    }
    const Probe probe = [this](double x) -> std::optional<double> {
      const double value = engine_.CalcForm(kSlot, x);
      if (engine_.GetErrNr() != 0) return std::nullopt;
      return value;
    };
    WriteOutput(o_.svgFile, SvgPlot(PlotTitle(), plot_.xs, plot_.results, probe));
  }

  static void WriteOutput(const std::string& path, const std::string& content) {
    if (path == "-") {
      std::cout << content;
      return;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
    file.close();
    if (!file) throw ToolError(kOutputFailed, "cannot write " + path + ": " + std::strerror(errno));
  }

  int Finish() {
    if (outcome_.refused) return kFormulaRejected;
    if (outcome_.failure != 0) {
      const bool range = source_->Count() != std::optional<std::uint64_t>(1);
      Say(outcome_.where + (range ? "no point could be evaluated; the first failed with " : "") +
          LibraryErrorText(outcome_.failure));
      return kEvaluationFailed;
    }
    return kSuccess;
  }

  const Options& o_;
  std::vector<Formula> formulas_;
  std::unique_ptr<XSource> source_;
  Progress progress_;
  Layout layout_;
  std::unique_ptr<RowWriter> writer_;
  Engine engine_;
  PlotData plot_;
  Outcome outcome_;
};

std::vector<Formula> ReadFormulas(const Options& o) {
  std::vector<Formula> formulas;
  if (o.formulaFile.empty()) formulas.push_back({0, o.formulas.front()});
  for (Line& line : o.formulaFile.empty() ? std::vector<Line>() : ReadLines(o.formulaFile)) {
    formulas.push_back({line.number, std::move(line.text)});
  }
  if (formulas.empty()) {
    throw ToolError(kUsage, o.formulaFile == "-" ? "no FORMULA given, and standard input holds none" : "the file holds no formula");
  }
  if (!o.svgFile.empty() && formulas.size() > 1) throw ToolError(kUsage, "a plot draws one formula; the file holds more");
  return formulas;
}

// JSON output stays valid whatever ends the run: the error becomes its last element.
int EvaluateAll(const Options& o) {
  std::unique_ptr<Evaluation> evaluation;
  try {
    evaluation = std::make_unique<Evaluation>(o, ReadFormulas(o));
    if (!o.quiet) {
      for (const auto& [name, value] : {std::pair{"Y", o.y}, std::pair{"Z", o.z}}) {
        if (!value) continue;
        ValueTextWatch watch(name);
        watch.See(*value);
        watch.Report();
      }
    }
    return evaluation->Run();
  } catch (const ToolError& e) {
    if (evaluation && evaluation->writer()) {
      evaluation->writer()->Fail(e.code(), e.what());
    } else if (o.format == Options::Format::kJson) {
      JsonWriter(std::cout, Layout{})->Fail(e.code(), e.what());
    }
    throw;
  }
}

int Run(const Options& o) {
  int status = kSuccess;
  switch (o.action) {
    case Options::Action::kHelp: std::cout << HelpText() << "\nkalvor " KALVOR_VERSION "\n"; break;
    case Options::Action::kVersion: std::cout << "kalvor " KALVOR_VERSION "\n"; break;
    case Options::Action::kCheck: status = CheckFile(o, std::cout); break;
    case Options::Action::kLint: status = LintFormulas(o, std::cout); break;
    case Options::Action::kEvaluate: status = EvaluateAll(o); break;
  }
  std::cout.flush();
  if (!std::cout) throw ToolError(kOutputFailed, "cannot write to standard output");
  return status;
}

}  // namespace
}  // namespace kalvor::cli

namespace kalvor::cli {
namespace {

// Whether an evaluation was asked for as JSON, read before the options are: a command line
// that cannot be read still gets its error as JSON.
bool JsonAskedFor(int argc, char** argv) {
  if (argc > 1 && (std::strcmp(argv[1], "check") == 0 || std::strcmp(argv[1], "lint") == 0)) return false;
  bool json = false, csv = false;
  for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    json = json || std::strcmp(argv[i], "--json") == 0;
    csv = csv || std::strcmp(argv[i], "--csv") == 0;
  }
  return json && !csv;
}

Options ReadOptions(int argc, char** argv) {
  try {
    return ParseOptions(argc, argv);
  } catch (const ToolError& e) {
    if (JsonAskedFor(argc, argv)) JsonWriter(std::cout, Layout{})->Fail(e.code(), e.what());
    throw;
  }
}

}  // namespace
}  // namespace kalvor::cli

int main(int argc, char** argv) {
  using namespace kalvor::cli;
  try {
    if (argc > 1 && std::strcmp(argv[1], "translate") == 0) return RunTranslate(argc, argv);
    return Run(ReadOptions(argc, argv));
  } catch (const ToolError& e) {
    std::cout.flush();
    std::cerr << "kalvor: " << e.what() << '\n';
    if (e.code() == kUsage) std::cerr << "Try 'kalvor --help'.\n";
    return e.code();
  } catch (const std::exception& e) {
    std::cerr << "kalvor: " << e.what() << '\n';
    return kInternalFailure;
  }
}
