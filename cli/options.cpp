#include "options.hpp"

#include <getopt.h>

#include <charconv>
#include <cmath>
#include <cstring>

#include "numbers.hpp"
#include "tool.hpp"

namespace kalvor::cli {
namespace {

enum LongOnly : int {
  kFrom = 256, kTo, kStep, kPoints, kCsv, kJson, kSvg, kDigits, kSeparator, kDecimalComma, kXValues
};

constexpr option kLongOptions[] = {
    {"from", required_argument, nullptr, kFrom},
    {"to", required_argument, nullptr, kTo},
    {"step", required_argument, nullptr, kStep},
    {"points", required_argument, nullptr, kPoints},
    {"csv", no_argument, nullptr, kCsv},
    {"json", no_argument, nullptr, kJson},
    {"svg", required_argument, nullptr, kSvg},
    {"digits", required_argument, nullptr, kDigits},
    {"separator", required_argument, nullptr, kSeparator},
    {"decimal-comma", no_argument, nullptr, kDecimalComma},
    {"file", required_argument, nullptr, 'f'},
    {"x-values", required_argument, nullptr, kXValues},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// A leading ':' makes getopt_long return ':' for a missing argument and stay silent.
constexpr char kShortOptions[] = ":x:y:z:f:hV";

double NumberArgument(const char* option, const char* text) {
  const std::optional<double> value = ParseNumber(text);
  if (!value) throw ToolError(kUsage, std::string(option) + ": \"" + text + "\" is not a number");
  return *value;
}

// X, Y and Z reach the formula as decimal texts, which an infinity or a NaN does not have.
double ValueArgument(const char* option, const char* text) {
  const double value = NumberArgument(option, text);
  if (!std::isfinite(value)) throw ToolError(kUsage, std::string(option) + ": \"" + text + "\" is not a finite number");
  return value;
}

long CountArgument(const char* option, const char* text) {
  long value = 0;
  const char* end = text + std::char_traits<char>::length(text);
  const auto [stop, error] = std::from_chars(text, end, value);
  if (error != std::errc() || stop != end || stop == text) {
    throw ToolError(kUsage, std::string(option) + ": \"" + text + "\" is not a whole number");
  }
  return value;
}

char SeparatorArgument(const char* text) {
  if (std::strcmp(text, "tab") == 0 || std::strcmp(text, "\\t") == 0) return '\t';
  if (std::strlen(text) != 1 || std::strchr("0123456789.-+eE\"\n", text[0]) != nullptr) {
    std::string message = "--separator: \"";
    message += text;
    message += "\" is not a single separating character";
    throw ToolError(kUsage, message);
  }
  return text[0];
}

// The option getopt_long has just rejected, as the user typed it. For a short option optopt
// holds its letter; for a long one the rejected word is the last one read.
std::string Offending(char** argv) {
  if (optopt > 0 && optopt < 128) return std::string("-") + static_cast<char>(optopt);
  const std::string word = argv[optind - 1];
  return word.substr(0, word.find('='));
}

void TakeOption(Options& o, int code, char** argv, bool& separatorGiven) {
  switch (code) {
    case 'x': o.x = ValueArgument("-x", optarg); break;
    case 'y': o.y = ValueArgument("-y", optarg); break;
    case 'z': o.z = ValueArgument("-z", optarg); break;
    case 'f': o.formulaFile = optarg; break;
    case kXValues: o.xFile = optarg; break;
    case kFrom: o.from = NumberArgument("--from", optarg); break;
    case kTo: o.to = NumberArgument("--to", optarg); break;
    case kStep: o.step = NumberArgument("--step", optarg); break;
    case kPoints: o.points = CountArgument("--points", optarg); break;
    case kCsv: o.format = Options::Format::kCsv; break;
    case kJson: o.format = Options::Format::kJson; break;
    case kSvg: o.svgFile = optarg; break;
    case kDigits: o.digits = static_cast<int>(CountArgument("--digits", optarg)); break;
    case kSeparator: o.separator = SeparatorArgument(optarg), separatorGiven = true; break;
    case kDecimalComma: o.decimalComma = true; break;
    case 'h': o.action = Options::Action::kHelp; break;
    case 'V': o.action = Options::Action::kVersion; break;
    case ':': throw ToolError(kUsage, "option " + Offending(argv) + " needs a value");
    default: throw ToolError(kUsage, "unknown option " + Offending(argv));
  }
}

void CheckOutput(Options& o, bool separatorGiven) {
  if (o.digits < 0 || o.digits > 17) throw ToolError(kUsage, "--digits must be between 1 and 17");
  if ((separatorGiven || o.decimalComma) && o.format != Options::Format::kCsv) {
    throw ToolError(kUsage, "--separator and --decimal-comma shape CSV: give --csv as well");
  }
  if (o.decimalComma && !separatorGiven) o.separator = ';';
  if (o.decimalComma && o.separator == ',') {
    throw ToolError(kUsage, "--decimal-comma needs another --separator than ','");
  }
  if (o.svgFile == "-" && o.format != Options::Format::kText) {
    throw ToolError(kUsage, "--svg - writes the plot to standard output; the table cannot go there as well");
  }
}

// Combinations that have no meaning.
void CheckCombination(const Options& o) {
  if (o.formulaFile.empty() && o.formulas.size() != 1) {
    throw ToolError(kUsage, o.formulas.empty() ? "no FORMULA given"
                                               : "more than one FORMULA given (quote a formula that holds blanks)");
  }
  if (!o.formulaFile.empty() && !o.formulas.empty()) throw ToolError(kUsage, "give a FORMULA or --file, not both");
  if (o.formulaFile == "-" && o.xFile == "-") throw ToolError(kUsage, "standard input can hold the formulas or the X values, not both");
  const int sources = (o.x ? 1 : 0) + (o.Ranges() ? 1 : 0) + (o.xFile.empty() ? 0 : 1);
  if (sources > 1) throw ToolError(kUsage, "give X once: -x, a range (--from/--to) or --x-values, not both");
  const bool table = o.format != Options::Format::kText || !o.svgFile.empty();
  if (table && sources == 0 && o.formulaFile.empty()) {
    throw ToolError(kUsage, "a table or plot needs both --from and --to (or X from -x or --x-values)");
  }
  if (!o.svgFile.empty() && !o.Ranges()) throw ToolError(kUsage, "a plot needs a range: --from and --to");
  if (o.Ranges() && (!o.from || !o.to)) throw ToolError(kUsage, "a table or plot needs both --from and --to");
  if (o.step && o.points) throw ToolError(kUsage, "give either --step or --points, not both");
}

}  // namespace

Options ParseOptions(int argc, char** argv) {
  Options o;
  // kalvor check FILE... and kalvor lint FORMULA...: a command word first.
  int first = 1;
  if (argc > 1 && std::strcmp(argv[1], "check") == 0) o.action = Options::Action::kCheck, first = 2;
  if (argc > 1 && std::strcmp(argv[1], "lint") == 0) o.action = Options::Action::kLint, first = 2;
  opterr = 0;
  optind = first;
  bool separatorGiven = false;
  int code = 0;
  while ((code = getopt_long(argc, argv, kShortOptions, kLongOptions, nullptr)) != -1) {
    TakeOption(o, code, argv, separatorGiven);
  }
  for (int i = optind; i < argc; ++i) o.formulas.emplace_back(argv[i]);
  switch (o.action) {
    case Options::Action::kHelp:
    case Options::Action::kVersion: return o;
    case Options::Action::kCheck:
      if (o.formulas.size() > 1 || (!o.formulas.empty() && !o.formulaFile.empty())) {
        throw ToolError(kUsage, "check reads one FILE (or standard input)");
      }
      if (o.formulaFile.empty()) o.formulaFile = o.formulas.empty() ? std::string(1, '-') : o.formulas.front();
      o.formulas.clear();
      break;
    case Options::Action::kLint:
      if (o.formulas.empty() && o.formulaFile.empty()) throw ToolError(kUsage, "lint needs a FORMULA or --file FILE");
      break;
    case Options::Action::kEvaluate:
      CheckOutput(o, separatorGiven);
      CheckCombination(o);
  }
  return o;
}

const char* HelpText() {
  return R"(Usage: kalvor [-x X] [-y Y] [-z Z] FORMULA
       kalvor [-y Y] [-z Z] --from A --to B [--step S | --points N] [FORMAT] [--svg FILE] FORMULA
       kalvor [-y Y] [-z Z] [-x X | --x-values FILE | --from A --to B ...] [FORMAT] --file FILE
       kalvor check [-x X] [-y Y] [-z Z] [FILE]
       kalvor lint FORMULA... | --file FILE

Evaluates FORMULA, written in the variable X and the parameters Y and Z, for example
  kalvor -x 90 -y 2 "SIN((X/2)°) + Pi * Y ^ 2"
Quote the formula; put -- before a formula that begins with "-".

Options:
  -x X               value of X
  -y Y, -z Z         values of the parameters Y and Z
  --from A, --to B   first and last X of a range
  --step S           spacing of the range (the default is 11 points, 201 for a plot)
  --points N         number of evenly spread points, both ends included
  --x-values FILE    values of X, one per line ("-": standard input)
  -f, --file FILE    formulas, one per line ("-": standard input); empty lines and lines
                     that begin with "#" are skipped
  --svg FILE         draw the formula over the range into FILE (an SVG image; "-": standard output)
  -h, --help         show this help
  -V, --version      show the version
FORMAT (a text table unless one is given):
  --csv              CSV with a header line (formula,x,value,error as they apply)
  --separator C      separator of the CSV fields (a character, or "tab")
  --decimal-comma    decimal commas in the CSV, separated by ";" unless --separator says otherwise
  --json             a JSON array with one object per value
  --digits N         write values with N significant digits (1 to 17)

Commands:
  check [FILE]       checks every formula of FILE (or of standard input): each refused line
                     with its line number, error number and German text, and the linter's
                     findings as FILE:LINE:COLUMN: code: text
  lint FORMULA...    the linter's findings: constructs whose meaning differs from the usual
                     mathematical reading, each with what the formula means and how to write
                     what was probably meant; --file FILE lints every line of FILE

The formula language has legacy traps that give plausible numbers without any error:
  1E5 is 1, e and 5 side by side: the number 12.718...   write 1*10^5
  2X and 2PI join digits: 2X with X = 3 is 23            write 2*X, 2*PI
  SIN(X)^2 is SIN(X^2)                                   write (SIN(X))^2
  -2^2 is (-2)^2 = 4, and -X^2 is never negative         write -(2^2), -(X^2)
  2(3) is 2: the rest after the bracket is ignored       write 2*(3)
  2^-SIN(X) is 2^-1*SIN(X): the power takes only the -1  write 2^(-SIN(X))
  (-8)^(1/3) is 1: a negative base's exponent is rounded write -(8^(1/3))
  LOG is the natural logarithm                           write LOGB10 for base 10
  4! and (X)° are refused: postfix operators need brackets   write (4!), ((X)°)
kalvor lint names them in a formula; the reference (kalvor(1), the HTML help) lists all.

Formulas and messages are UTF-8; the formula reaches the library in Windows-1252, so it may
hold any character of that code page ("°" for degrees). Numbers are read and written with a
decimal point whatever the locale; values are printed in the shortest form that reads back as
exactly the same double (e.g. 0.1, 1e+20, inf) unless --digits says otherwise. X, Y and Z reach
the formula as texts of 16 significant digits: where that text differs from the value given, a
warning on standard error says what the formula sees.

A formula that uses X, Y or Z needs its value. In a table or plot a point whose evaluation
fails shows its error number (a gap in the plot); a plot clips values far outside the rest,
marking the break, and thins points denser than its pixels, keeping every extreme.

Exit status:
  0   success (lint: no findings)
  1   formula refused, at storing or when evaluated (error 62): the library's error number and
      German text are printed, or the formula holds a character without a Windows-1252 form
      (lint: findings)
  2   evaluation failed (for a range: at every point)
  3   the plot file or standard output could not be written
  64  usage error, a value that is not a finite number among them
  70  internal failure (such as exhausted memory)
)";
}

}  // namespace kalvor::cli
