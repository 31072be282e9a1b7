#include "options.hpp"

#include <getopt.h>

#include <charconv>

#include "numbers.hpp"
#include "tool.hpp"

namespace kalvor::cli {
namespace {

enum LongOnly : int { kFrom = 256, kTo, kStep, kPoints, kCsv, kSvg };

constexpr option kLongOptions[] = {
    {"from", required_argument, nullptr, kFrom},
    {"to", required_argument, nullptr, kTo},
    {"step", required_argument, nullptr, kStep},
    {"points", required_argument, nullptr, kPoints},
    {"csv", no_argument, nullptr, kCsv},
    {"svg", required_argument, nullptr, kSvg},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// A leading ':' makes getopt_long return ':' for a missing argument and stay silent.
constexpr char kShortOptions[] = ":x:y:z:hV";

double NumberArgument(const char* option, const char* text) {
  const std::optional<double> value = ParseNumber(text);
  if (!value) throw ToolError(kUsage, std::string(option) + ": \"" + text + "\" is not a number");
  return *value;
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

// The option getopt_long has just rejected, as the user typed it. For a short option optopt
// holds its letter; for a long one the rejected word is the last one read.
std::string Offending(char** argv) {
  if (optopt > 0 && optopt < 128) return std::string("-") + static_cast<char>(optopt);
  const std::string word = argv[optind - 1];
  return word.substr(0, word.find('='));
}

void TakeOption(Options& o, int code, char** argv) {
  switch (code) {
    case 'x': o.x = NumberArgument("-x", optarg); break;
    case 'y': o.y = NumberArgument("-y", optarg); break;
    case 'z': o.z = NumberArgument("-z", optarg); break;
    case kFrom: o.from = NumberArgument("--from", optarg); break;
    case kTo: o.to = NumberArgument("--to", optarg); break;
    case kStep: o.step = NumberArgument("--step", optarg); break;
    case kPoints: o.points = CountArgument("--points", optarg); break;
    case kCsv: o.csv = true; break;
    case kSvg: o.svgFile = optarg; break;
    case 'h': o.action = Options::Action::kHelp; break;
    case 'V': o.action = Options::Action::kVersion; break;
    case ':': throw ToolError(kUsage, "option " + Offending(argv) + " needs a value");
    default: throw ToolError(kUsage, "unknown option " + Offending(argv));
  }
}

// Combinations that have no meaning.
void CheckCombination(const Options& o) {
  if (!o.Tabulates()) return;
  if (o.x) throw ToolError(kUsage, "-x gives one value; a range (--from/--to) gives many, not both");
  if (!o.from || !o.to) throw ToolError(kUsage, "a table or plot needs both --from and --to");
  if (o.step && o.points) throw ToolError(kUsage, "give either --step or --points, not both");
}

}  // namespace

Options ParseOptions(int argc, char** argv) {
  Options o;
  opterr = 0;
  int code = 0;
  while ((code = getopt_long(argc, argv, kShortOptions, kLongOptions, nullptr)) != -1) {
    TakeOption(o, code, argv);
  }
  if (o.action != Options::Action::kEvaluate) return o;
  if (optind == argc) throw ToolError(kUsage, "no FORMULA given");
  if (argc - optind > 1) {
    throw ToolError(kUsage, "more than one FORMULA given (quote a formula that holds blanks)");
  }
  o.formula = argv[optind];
  CheckCombination(o);
  return o;
}

const char* HelpText() {
  return R"(Usage: kalvor [-x X] [-y Y] [-z Z] FORMULA
       kalvor [-y Y] [-z Z] --from A --to B [--step S | --points N] [--csv] [--svg FILE] FORMULA

Evaluates FORMULA, written in the variable X and the parameters Y and Z, for example
  kalvor -x 90 -y 2 "SIN((X/2)°) + Pi * Y ^ 2"
Quote the formula; put -- before a formula that begins with "-".

Options:
  -x X          value of X
  -y Y, -z Z    values of the parameters Y and Z
  --from A      first X of a range
  --to B        last X of a range
  --step S      spacing of the range (the default is 11 points, 201 for a plot)
  --points N    number of evenly spread points, both ends included
  --csv         print the range as CSV (x,value,error) instead of a text table
  --svg FILE    draw the formula over the range into FILE (an SVG image)
  -h, --help    show this help
  -V, --version show the version

Formulas and messages are UTF-8; the formula reaches the library in Windows-1252, so it
may hold any character of that code page ("°" for degrees). Numbers are read and written with a decimal point whatever the locale; values are printed in the shortest form that
reads back as exactly the same double (e.g. 0.1, 1e+20, inf).

A formula that uses X, Y or Z needs its value. In a table or plot a point whose evaluation
fails shows its error number (a gap in the plot).

Exit status:
  0   success
  1   formula rejected: the library's error number and German text are printed,
      or the formula holds a character without a Windows-1252 form
  2   evaluation failed (for a range: at every point)
  3   the plot file or standard output could not be written
  64  usage error
  70  internal failure (such as exhausted memory)
)";
}

}  // namespace kalvor::cli
