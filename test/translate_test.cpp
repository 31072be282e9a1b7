// Translation proven by evaluation: the generated formulas of the differential test, translated to
// Python and C, evaluated by Debian's Python and by a C program built with the host compiler over
// a range of X, against the library's values and errors. The bound held between the library (each
// operation on the x87 unit, rounded to double) and the doubles of the targets is in
// doc/translation.md. LaTeX and spreadsheets: a table of cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "formula_generator.hpp"
#include "kalvor.hpp"

namespace kalvor::test {
namespace {

// Y and Z stay fixed for every point. Both are written into the Python and C sources at the
// stream's default precision, which prints 1.5 and -2.5 exactly.
constexpr double kY = 1.5, kZ = -2.5;
constexpr double kRelativeBound = 1e-9;  // doc/translation.md, "How close"

// Builds 31 values of X: the 25 multiples of 0.375 from -4.5 to 4.5, then 0.5 and 1.0, which that
// grid misses, then four values far from it. This order fixes the column j of every point below.
std::vector<double> Xs() {
  std::vector<double> xs;
  for (int i = -12; i <= 12; ++i) xs.push_back(i * 0.375);
  xs.push_back(0.5);
  xs.push_back(1.0);
  for (double x : {100.0, -250.5, 0.001, 1e6}) xs.push_back(x);
  return xs;
}

// One outcome at one X. Python's points set error or overflow from a printed marker, C's points
// set only the value, and the library's set error and number from its error number.
struct Point {
  bool error = false;  // Python: an exception; the library: an error number
  bool overflow = false;
  int number = 0;
  double value = 0.0;
};

// Prints the value twice: as %.17g digits, enough to bring back the same double, and as the exact
// %a form. The generated sources keep only the part before the space.
std::string Hex(double v) {
  char text[80];
  std::snprintf(text, sizeof text, "%.17g (%a)", v, v);
  return text;
}

// Runs a command and returns its standard output line by line, without the newlines. If popen
// fails the result is empty, and the size checks in the test then report it.
std::vector<std::string> Lines(const std::string& command) {
  std::vector<std::string> lines;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return lines;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
    std::string line(buffer);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    lines.push_back(line);
  }
  pclose(pipe);
  return lines;
}

// "E" marks any Python exception and "O" an OverflowError. Any other line goes to strtod, which
// also reads the hexadecimal text that float.hex() prints.
Point Parse(const std::string& line) {
  if (line == "E") return {true};
  if (line == "O") return {true, true};
  return {false, false, 0, std::strtod(line.c_str(), nullptr)};
}

struct Case {
  std::string formula, python, c;
};

// Writes a Python script with X as a list and one lambda per case. It prints one line per formula
// and X, formula first, so formula i at X index j is line i * 31 + j. float.hex() prints 1.5 as
// 0x1.8000000000000p+0, which strtod reads back exactly.
std::vector<Point> RunPython(const std::vector<Case>& cases, const std::vector<double>& xs) {
  const std::string path = "translate_test_eval.py";
  std::ofstream out(path);
  out << "import math\nX = [";
  for (double x : xs) out << Hex(x).substr(0, Hex(x).find(' ')) << ", ";
  out << "]\nF = []\n";
  for (const Case& c : cases) out << "F.append(lambda x, y, z: " << c.python << ")\n";
  out << "for f in F:\n  for x in X:\n    try:\n      print(float(f(x, " << kY << ", " << kZ << ")).hex())\n"
      << "    except OverflowError:\n      print('O')\n    except Exception:\n      print('E')\n";
  out.close();
  std::vector<Point> points;
  for (const std::string& line : Lines("/usr/bin/python3 " + path)) {
    points.push_back(line == "E" || line == "O" ? Parse(line) : Point{false, false, 0, std::strtod(line.c_str(), nullptr)});
  }
  return points;
}

// Writes one C function per case into a table, builds it with the host compiler at -O0 and links
// libm. The program prints %a for each formula and X in the same order as the Python run. A failed
// build returns no points, so the size check fails.
std::vector<Point> RunC(const std::vector<Case>& cases, const std::vector<double>& xs) {
  std::ofstream out("translate_test_eval.c");
  out << "#include <math.h>\n#include <stdio.h>\n";
  for (std::size_t i = 0; i < cases.size(); ++i) {
    out << "static double f" << i << "(double x, double y, double z) { (void)x; (void)y; (void)z; return " << cases[i].c << "; }\n";
  }
  out << "static double (*const F[])(double, double, double) = {";
  for (std::size_t i = 0; i < cases.size(); ++i) out << "f" << i << ", ";
  out << "};\nstatic const double X[] = {";
  for (double x : xs) out << Hex(x).substr(0, Hex(x).find(' ')) << ", ";
  out << "};\nint main(void) {\n  for (unsigned i = 0; i < sizeof F / sizeof F[0]; ++i)\n"
      << "    for (unsigned j = 0; j < sizeof X / sizeof X[0]; ++j) printf(\"%a\\n\", F[i](X[j], " << kY << ", " << kZ
      << "));\n  return 0;\n}\n";
  out.close();
  if (std::system(KALVOR_HOST_CC " -O0 -o translate_test_eval translate_test_eval.c -lm") != 0) return {};
  std::vector<Point> points;
  // The C program has no error channel, so every line is a value, possibly inf or nan.
  for (const std::string& line : Lines("./translate_test_eval")) points.push_back({false, false, 0, std::strtod(line.c_str(), nullptr)});
  return points;
}

// Evaluates slot 1 at x and reads the error number right after, before anything else can change
// it. The library's side never sets overflow.
Point Library(Engine& engine, double x) {
  const double value = engine.CalcForm(1, x);
  const int error = engine.GetErrNr();
  return {error != 0, false, error, value};
}

// At |b| = 1 the library's arcsine and arccosine keep a guard of 1e-15 under the root: up to
// sqrt(2e-15) apart from the exact edge value.
constexpr double kArcEdgeBound = 4e-8;

// Equal values pass first, which also covers equal infinities, whose difference would be NaN. The
// bound is relative above magnitude 1 and absolute below it: 1000 against 1000.0000005 differ by
// 5e-7, within 1e-9 times 1000, and 0 against 1e-10 pass under the plain 1e-9.
bool Close(double a, double b, bool arcEdge) {
  if (a == b) return true;
  const double scale = std::fmax(1.0, std::fmax(std::fabs(a), std::fabs(b)));
  return std::fabs(a - b) <= (arcEdge ? kArcEdgeBound : kRelativeBound) * scale;
}

// The factorial's translations (gamma, FACT) also take numbers the library refuses, and 0^0 is 1
// in both targets: there the targets' outcome is not compared.
bool Unmapped(int error) { return error == 24 || error == 26 || error == 27; }

TEST(Translate, GeneratedFormulasEvaluateAlikeInPythonAndC) {
  // The seed is fixed, so every run translates the same formulas. Generation goes on until 400 are
  // accepted; refusals are only counted.
  Rng rng(29);
  std::vector<Case> cases;
  int refused = 0;
  while (cases.size() < 400) {
    const std::string formula = Formula(rng);
    // The generated formulas are the library's Windows-1252 bytes.
    const Translation python = Translate(formula, Notation::kPython, Encoding::kWindows1252),
                      c = Translate(formula, Notation::kC, Encoding::kWindows1252);
    // Python and C must accept and refuse the same formulas, and every refusal must carry a
    // reason.
    ASSERT_EQ(python.ok(), c.ok()) << formula;
    if (!python.ok()) {
      ++refused;
      EXPECT_TRUE(!python.reason.empty()) << formula;
      continue;
    }
    cases.push_back({formula, python.text, c.text});
  }
  const std::vector<double> xs = Xs();
  const std::vector<Point> py = RunPython(cases, xs), cc = RunC(cases, xs);
  ASSERT_EQ(py.size(), cases.size() * xs.size()) << "the Python run failed: see translate_test_eval.py";
  ASSERT_EQ(cc.size(), cases.size() * xs.size()) << "the C program failed: see translate_test_eval.c";

  int compared = 0, errors = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // A fresh engine per formula. Y and Z are inserted once before the X loop, with the same kY
    // and kZ the targets receive.
    Engine engine;
    ASSERT_EQ(engine.SetForm(1, cases[i].formula, Encoding::kWindows1252), 0) << cases[i].formula;
    double y = kY, z = kZ;
    engine.InsYZ(1, &y, &z);
    for (std::size_t j = 0; j < xs.size(); ++j) {
      // The point for formula i at X index j sits at i * xs.size() + j in both target lists, the
      // order in which the generated programs print.
      const Point lib = Library(engine, xs[j]), p = py[i * xs.size() + j], c = cc[i * xs.size() + j];
      const std::string where = "formula " + cases[i].formula + "\n  python " + cases[i].python + "\n  c " + cases[i].c +
                                "\n  X = " + Hex(xs[j]) + ", library " + (lib.error ? "error " + std::to_string(lib.number) : Hex(lib.value));
      // Every library error is counted. Apart from the unmapped numbers, Python must raise as
      // well; C is not checked, since it reports no errors.
      if (lib.error) {
        ++errors;
        if (Unmapped(lib.number)) continue;
        EXPECT_TRUE(p.error) << where << "\n  Python gives " << Hex(p.value);
        continue;
      }
      if (!std::isfinite(lib.value)) continue;  // an infinity or NaN carried on: the targets raise or carry it too
      if (p.overflow) continue;                 // Python raises where an intermediate double overflows
      EXPECT_FALSE(p.error) << where << "\n  Python raises";
      const std::string& text = cases[i].python;
      // Any arcsine or arccosine in the Python text widens the bound to kArcEdgeBound for the
      // whole formula.
      const bool arcEdge = text.find("math.asin(") != std::string::npos || text.find("math.acos(") != std::string::npos;
      // If Python raised, that failure is already reported and its value is not compared; C is
      // still compared.
      if (!p.error) {
        EXPECT_TRUE(Close(lib.value, p.value, arcEdge)) << where << "\n  Python gives " << Hex(p.value);
      }
      // A C result that is infinite or NaN is not compared.
      if (std::isfinite(c.value)) {
        EXPECT_TRUE(Close(lib.value, c.value, arcEdge)) << where << "\n  C gives " << Hex(c.value);
      }
      // Counts each point where the library gave a finite value and Python did not overflow,
      // whether or not Python raised.
      ++compared;
    }
  }
  std::printf("%zu formulas translated, %d refused; %d values compared, %d library errors\n", cases.size(), refused, compared, errors);
  // Floors on coverage out of 400 × 31 = 12400 points: enough finite values compared and enough
  // error paths met.
  EXPECT_GT(compared, 2000);
  EXPECT_GT(errors, 100);
}

// LaTeX and spreadsheet forms of the traps and of every kind of node.
TEST(Translate, TableOfCases) {
  struct Row {
    const char* formula;
    Notation notation;
    const char* expected;
  };
  // Each row pins the whole translated text. For example, SIN(X)^2 is read in all four notations
  // as the sine of X squared.
  const Row rows[] = {
      {"SIN(X)^2", Notation::kLatex, "\\sin\\left(x^{2}\\right)"},
      {"SIN(X)^2", Notation::kPython, "math.sin(x ** 2)"},
      {"SIN(X)^2", Notation::kC, "sin(pow(x, 2))"},
      {"SIN(X)^2", Notation::kSpreadsheet, "SIN(X^2)"},
      {"-2^2", Notation::kLatex, "\\left(-2\\right)^{2}"},
      {"-2^2", Notation::kSpreadsheet, "(-2)^2"},
      {"-(X^2)", Notation::kSpreadsheet, "-(X^2)"},
      {"-(X^2)", Notation::kPython, "-x ** 2"},
      {"LOG(X)", Notation::kLatex, "\\ln\\left(x\\right)"},
      {"LOG(X)", Notation::kSpreadsheet, "LN(X)"},
      {"(-8)^(1/3)", Notation::kLatex, "\\left(-8\\right)^{0}"},
      {"X^0.5", Notation::kC, "(x < 0 ? pow(x, 0) : pow(x, 0.5))"},
      {"X^0.5", Notation::kLatex, "\\begin{cases} x^{0.5} & x \\ge 0 \\\\ x^{0} & x < 0 \\end{cases}"},
      {"RU(X)", Notation::kC, "rint(x)"},
      {"RU(X)", Notation::kSpreadsheet, "IF(ABS(X-TRUNC(X))=0.5,2*ROUND(X/2,0),ROUND(X,0))"},
      {"SIN((X)°)", Notation::kLatex, "\\sin\\left(\\frac{x \\cdot \\pi}{180}\\right)"},
      {"SIN((X)°)", Notation::kPython, "math.sin(math.radians(x))"},
      {"SIN((X+1)°)", Notation::kC, "sin((x + 1.0) * M_PI / 180)"},
      {"2^-SIN(X)", Notation::kPython, "2.0 ** -1 * math.sin(x)"},
      {"2SIN(X)", Notation::kLatex, "\\sin\\left(x\\right)"},
      {"1/2*X", Notation::kC, "1.0 / 2.0 * x"},
      {"X/(Y*Z)", Notation::kLatex, "\\frac{x}{y \\cdot z}"},
      {"X-(Y-Z)", Notation::kPython, "x - (y - z)"},
      {"X+(Y+Z)", Notation::kPython, "x + (y + z)"},
      {"X+(Y+Z)", Notation::kLatex, "x + y + z"},
      {"2^3^2", Notation::kSpreadsheet, "2^(3^2)"},
      {"2^3^2", Notation::kPython, "2 ** 3.0 ** 2"},
      {"(X+1)^2", Notation::kLatex, "\\left(x + 1\\right)^{2}"},
      {"((X+1)!)", Notation::kLatex, "\\left(x + 1\\right)!"},
      {"ABS(X)^0.5", Notation::kPython, "abs((x ** 0 if x < 0 else x ** 0.5))"},
      {"(ABS(X))^0.5", Notation::kPython, "abs(x) ** 0.5"},
      {"PI*E", Notation::kSpreadsheet, "PI() * EXP(1)"},
      {"1E5", Notation::kPython, "12.718281828459045"},
  };
  // Uses Translate's default encoding, unlike the generated formulas above.
  for (const Row& row : rows) {
    const Translation t = Translate(row.formula, row.notation);
    EXPECT_EQ(t.text, row.expected) << row.formula << " in " << NotationName(row.notation);
  }
}

// Where no standard expression has the meaning, the linter's finding says why.
TEST(Translate, RefusesWithTheLintersFinding) {
  struct Row {
    const char* formula;
    int error;
    LintCode code;
  };
  // Rows with error 0 are formulas the library stores without error, yet no translation may render
  // them. The other rows carry the library's own error number.
  const Row rows[] = {
      {"2X", 0, LintCode::kJoinedNumber},  {"X2", 0, LintCode::kJoinedNumber},
      {"XY", 0, LintCode::kJoinedNumber},  {"2(3)", 0, LintCode::kIgnoredRest},
      {"(X+1)3", 0, LintCode::kIgnoredRest}, {"LOG10(X)", 0, LintCode::kIgnoredRest},
      {"1+", 62, LintCode::kMissingOperand}, {"1+2+@3", 12, LintCode::kUnknownCharacter},
  };
  for (const Row& row : rows) {
    // All four notations must refuse alike, each with the expected finding first.
    for (Notation n : {Notation::kLatex, Notation::kPython, Notation::kC, Notation::kSpreadsheet}) {
      const Translation t = Translate(row.formula, n);
      EXPECT_FALSE(t.ok()) << row.formula << " gives " << t.text;
      EXPECT_EQ(t.error, row.error) << row.formula;
      // ASSERT stops here, so front() is never read from an empty list.
      ASSERT_FALSE(t.findings.empty()) << row.formula;
      EXPECT_EQ(t.findings.front().code, row.code) << row.formula << ": " << t.findings.front().text;
    }
  }
}

}  // namespace
}  // namespace kalvor::test
