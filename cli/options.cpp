/*
 * Turns the command line into Options: ParseOptions takes an optional first word "check" or "lint"
 * as the action, then ReadWords decides for each later word whether it is an option, an option's
 * value or a formula, and Take converts and stores each value. What follows depends on the action:
 * help and version return at once, check and lint settle where their formulas come from, and an
 * evaluation runs CheckOutput, FormulasFromStandardInput and CheckCombination in that order. Every
 * mistake becomes a ToolError with kUsage.
 */
#include "options.hpp"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include <unistd.h>

#include "numbers.hpp"
#include "tool.hpp"

namespace kalvor::cli {
namespace {

// Every option by its full name; a long option is taken only as it is spelt here (no
// abbreviations: "--x" is no option, not "--x-values").
enum class Id { kX, kY, kZ, kFile, kXValues, kFrom, kTo, kStep, kPoints, kCsv, kJson, kSvg, kDigits,
                kSeparator, kDecimalComma, kQuiet, kHelp, kVersion };

// A letter of 0 means the option has no short form, and a null name means no long one; -x, -y and
// -z have letters only, so "--x" is an unknown option.
struct OptionEntry {
  Id id;
  char letter;           // 0: long only
  const char* name;      // the long name, or nullptr
  bool takesValue;
};

// Each letter and each long name appears once here, so the first match that ByLetter or ByName
// finds is the only one and the order of entries carries no meaning.
constexpr OptionEntry kOptionTable[] = {
    {Id::kX, 'x', nullptr, true},          {Id::kY, 'y', nullptr, true},
    {Id::kZ, 'z', nullptr, true},          {Id::kFile, 'f', "file", true},
    {Id::kXValues, 0, "x-values", true},   {Id::kFrom, 0, "from", true},
    {Id::kTo, 0, "to", true},              {Id::kStep, 0, "step", true},
    {Id::kPoints, 0, "points", true},      {Id::kCsv, 0, "csv", false},
    {Id::kJson, 0, "json", false},         {Id::kSvg, 0, "svg", true},
    {Id::kDigits, 0, "digits", true},      {Id::kSeparator, 0, "separator", true},
    {Id::kDecimalComma, 0, "decimal-comma", false},
    {Id::kQuiet, 'q', "quiet", false},     {Id::kHelp, 'h', "help", false},
    {Id::kVersion, 'V', "version", false},
};

// Case matters: 'V' is the version option, while "-v" finds no entry.
const OptionEntry* ByLetter(char letter) {
  for (const OptionEntry& s : kOptionTable) {
    if (s.letter == letter) return &s;
  }
  return nullptr;
}

// Matches the whole text after "--" and before any "=", so "--from" finds its entry while "--fro"
// and "--From" find none.
const OptionEntry* ByName(std::string_view name) {
  for (const OptionEntry& s : kOptionTable) {
    if (s.name != nullptr && name == s.name) return &s;
  }
  return nullptr;
}

constexpr char kDashHint[] = " (put -- before a formula that begins with \"-\": kalvor -x 3 -- \"-x+1\")";

// Accepts everything ParseNumber accepts, infinities and NaN included; the range bounds and the
// step read through it are checked for finiteness later, by Grid and StepCount.
double NumberArgument(const std::string& option, const std::string& text) {
  const std::optional<double> value = ParseNumber(text);
  if (!value) throw ToolError(kUsage, option + ": \"" + text + "\" is not a number");
  return *value;
}

// X, Y and Z reach the formula as decimal texts, which an infinity or a NaN does not have.
double ValueArgument(const std::string& option, const std::string& text) {
  const double value = NumberArgument(option, text);
  if (!std::isfinite(value)) throw ToolError(kUsage, option + ": \"" + text + "\" is not a finite number");
  return value;
}

// A base-10 whole number with an optional leading minus: "12" gives 12, while "+12", "1.5", "12 "
// and "" are refused, as is one too large for a long. Negative values pass here; each caller
// checks its own range.
long CountArgument(const std::string& option, const std::string& text) {
  long value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end || stop == text.data()) {
    throw ToolError(kUsage, option + ": \"" + text + "\" is not a whole number");
  }
  return value;
}

// Gives a tab for "tab" or for a backslash followed by t; otherwise the text must be one character
// that cannot occur in a written number (digits, point, signs, e or E) and is neither a double
// quote nor a newline, so "," and ";" pass while "." and "ab" fail.
char SeparatorArgument(const std::string& text) {
  if (text == "tab" || text == "\\t") return '\t';
  if (text.size() != 1 || std::strchr("0123456789.-+eE\"\n", text[0]) != nullptr) {
    throw ToolError(kUsage, "--separator: \"" + text + "\" is not a single separating character");
  }
  return text[0];
}

// Which output options were typed at all: format keeps only the later of --csv and --json, so
// CheckOutput needs these flags to see that both were given.
struct Given {
  bool separator = false;
  bool csv = false, json = false;
  bool digits = false;
};

// Stores one option; a later occurrence of the same option replaces an earlier one. -h and -V
// replace even a check or lint action, so "kalvor check -h" shows the help.
void Take(Options& o, const OptionEntry& entry, const std::string& option, const std::string& value, Given& given) {
  switch (entry.id) {
    case Id::kX: o.x = ValueArgument(option, value); break;
    case Id::kY: o.y = ValueArgument(option, value); break;
    case Id::kZ: o.z = ValueArgument(option, value); break;
    case Id::kFile: o.formulaFile = value; break;
    case Id::kXValues: o.xFile = value; break;
    case Id::kFrom: o.from = NumberArgument(option, value); break;
    case Id::kTo: o.to = NumberArgument(option, value); break;
    case Id::kStep: o.step = NumberArgument(option, value); break;
    case Id::kPoints: o.points = CountArgument(option, value); break;
    case Id::kCsv: o.format = Options::Format::kCsv, given.csv = true; break;
    case Id::kJson: o.format = Options::Format::kJson, given.json = true; break;
    case Id::kSvg: o.svgFile = value; break;
    // The range is checked after the whole-number test: "x" fails as no whole number, while "0"
    // and "18" fail with the bounds.
    case Id::kDigits: {
      const long digits = CountArgument(option, value);
      if (digits < 1 || digits > 17) throw ToolError(kUsage, "--digits must be between 1 and 17");
      o.digits = static_cast<int>(digits);
      break;
    }
    case Id::kSeparator: o.separator = SeparatorArgument(value), given.separator = true; break;
    case Id::kDecimalComma: o.decimalComma = true; break;
    case Id::kQuiet: o.quiet = true; break;
    case Id::kHelp: o.action = Options::Action::kHelp; break;
    case Id::kVersion: o.action = Options::Action::kVersion; break;
  }
}

// True when every character is an ASCII letter or "-". A word that fails as an option but passes
// this, such as "-pi" or "-xy", looks like a mistyped option and is refused; one that fails it,
// such as "-2^2", is a formula.
bool Letters(std::string_view word) {
  for (const char c : word) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-')) return false;
  }
  return true;
}

// Reads the words from `first` on. A word that begins with "-" is an option where it can be
// one: "-x 3", "-x3" (a value that begins with a digit or a point), "--from=1", "--csv". One
// that cannot be, such as "-x+1", "-2^2" or "-(x)", is a formula; one of letters that is no
// option ("-q1", "--nope") is refused with a hint at "--".
void ReadWords(Options& o, int first, int argc, char** argv, Given& given) {
  bool options = true;
  for (int i = first; i < argc; ++i) {
    const std::string word = argv[i];
    // Fewer than two characters or no leading "-" make a formula, so "-" alone is kept as the
    // formula that FormulasFromStandardInput later turns into standard input.
    if (!options || word.size() < 2 || word[0] != '-') {
      o.formulas.push_back(word);
      continue;
    }
    if (word == "--") {
      options = false;
      continue;
    }
    const OptionEntry* entry = nullptr;
    std::string option, value;
    bool attached = false;
    // Long form: the name ends at the first "=", and the rest is the value; "--from=" gives an
    // empty value that NumberArgument then refuses, and "--csv=1" is refused because --csv takes
    // none.
    if (word[1] == '-') {
      const std::size_t equals = word.find('=');
      option = word.substr(0, equals);
      entry = ByName(std::string_view(option).substr(2));
      if (entry == nullptr) throw ToolError(kUsage, "unknown option " + option);
      if (equals != std::string::npos) {
        if (!entry->takesValue) throw ToolError(kUsage, "option " + option + " takes no value");
        value = word.substr(equals + 1), attached = true;
      }
    } else {
      option = word.substr(0, 2);
      entry = ByLetter(word[1]);
      const std::string rest = word.substr(2);
      // A value joined to a letter must begin with a digit or a point, so "-x3" and "-x.5" are -x
      // with a value, but "-x-3" is not: Letters fails on "x-3", and the word becomes a formula.
      const bool numberFollows = !rest.empty() && (std::isdigit(static_cast<unsigned char>(rest[0])) || rest[0] == '.');
      // -f takes whatever follows its letter as a file name. An option that takes no value, or one
      // whose joined rest does not start like a number, loses its entry, so letters are never
      // bundled: "-qx" is an unknown option.
      if (entry != nullptr && !rest.empty() && !(entry->takesValue && (numberFollows || entry->id == Id::kFile))) {
        entry = nullptr;  // "-x+1", "-xy": no option with a value
      }
      if (entry == nullptr) {
        if (Letters(word.substr(1))) throw ToolError(kUsage, "unknown option " + word + kDashHint);
        o.formulas.push_back(word);  // "-2^2", "-x+1", "-(x)": a formula
        continue;
      }
      if (!rest.empty()) value = rest, attached = true;
    }
    // The next word is the value whatever it begins with, so "-y -2" sets Y to -2; an option that
    // is the last word has no value and is refused.
    if (entry->takesValue && !attached) {
      if (i + 1 >= argc) throw ToolError(kUsage, "option " + option + " needs a value");
      value = argv[++i];
    }
    Take(o, *entry, option, value, given);
  }
}

void CheckOutput(Options& o, const Given& given) {
  if (given.csv && given.json) throw ToolError(kUsage, "give --csv or --json, not both");
  if ((given.separator || o.decimalComma) && o.format != Options::Format::kCsv) {
    throw ToolError(kUsage, "--separator and --decimal-comma shape CSV: give --csv as well");
  }
  // The ";" default is set before the test for ",", so "--decimal-comma" alone passes with ";",
  // while "--decimal-comma --separator ," is refused because a comma would then stand both inside
  // numbers and between fields.
  if (o.decimalComma && !given.separator) o.separator = ';';
  if (o.decimalComma && o.separator == ',') {
    throw ToolError(kUsage, "--decimal-comma needs another --separator than ','");
  }
  // With --svg -, the SVG goes to standard output, where CSV or JSON rows would be mixed into it.
  if (o.svgFile == "-" && o.format != Options::Format::kText) {
    throw ToolError(kUsage, "--svg - writes the plot to standard output; the table cannot go there as well");
  }
}

// Formulas come from the command line, from --file, or from standard input: as the FORMULA
// "-", or when none is given and standard input is no terminal (as with bc).
void FormulasFromStandardInput(Options& o) {
  // Acts only without --file. The single formula "-" always switches to standard input. No formula
  // at all does so when the X values do not come from there and standard input is no terminal, as
  // in "kalvor -x 2 < formulas". In an evaluation, a "-" next to --file stays a formula, and
  // CheckCombination refuses the pair.
  const bool dash = o.formulas.size() == 1 && o.formulas.front() == "-";
  const bool none = o.formulas.empty() && o.xFile != "-" && !isatty(STDIN_FILENO);
  if (o.formulaFile.empty() && (dash || none)) {
    o.formulas.clear();
    o.formulaFile.assign(1, '-');
  }
}

// Combinations that have no meaning.
void CheckCombination(const Options& o) {
  // The rules are checked in this order, and the first one broken gives the message: the formula
  // count, the formula sources, standard input used twice, the X sources, and then what a table or
  // plot needs.
  if (o.formulaFile.empty() && o.formulas.size() != 1) {
    throw ToolError(kUsage, o.formulas.empty() ? std::string("no FORMULA given") + kDashHint
                                               : "more than one FORMULA given (quote a formula that holds blanks)");
  }
  if (!o.formulaFile.empty() && !o.formulas.empty()) throw ToolError(kUsage, "give a FORMULA or --file, not both");
  if (o.formulaFile == "-" && o.xFile == "-") throw ToolError(kUsage, "standard input can hold the formulas or the X values, not both");
  const int sources = (o.x ? 1 : 0) + (o.Ranges() ? 1 : 0) + (o.xFile.empty() ? 0 : 1);
  if (sources > 1) throw ToolError(kUsage, "give X once: -x, a range (--from/--to) or --x-values, not both");
  // Non-text output or a plot means rows. A formula file without any X source still passes, since
  // each of its formulas is then evaluated once.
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
  // A command word counts only as the first word; anywhere else "check" or "lint" is a formula.
  if (argc > 1 && std::strcmp(argv[1], "check") == 0) o.action = Options::Action::kCheck, first = 2;
  if (argc > 1 && std::strcmp(argv[1], "lint") == 0) o.action = Options::Action::kLint, first = 2;
  Given given;
  ReadWords(o, first, argc, argv, given);
  switch (o.action) {
    case Options::Action::kHelp:
    // Help and version skip every later check, so "kalvor --csv --json -h" prints the help rather
    // than an error.
    case Options::Action::kVersion: return o;
    case Options::Action::kCheck:
      if (o.formulas.size() > 1 || (!o.formulas.empty() && !o.formulaFile.empty())) {
        throw ToolError(kUsage, "check reads one FILE (or standard input)");
      }
      // check reads one file: the single positional word, the --file value, or standard input when
      // neither is given; "kalvor check f.txt" sets formulaFile to "f.txt".
      if (o.formulaFile.empty()) o.formulaFile = o.formulas.empty() ? std::string(1, '-') : o.formulas.front();
      o.formulas.clear();
      break;
    case Options::Action::kLint:
      FormulasFromStandardInput(o);
      if (o.formulas.empty() && o.formulaFile.empty()) throw ToolError(kUsage, "lint needs a FORMULA or --file FILE");
      break;
    case Options::Action::kEvaluate:
      CheckOutput(o, given);
      FormulasFromStandardInput(o);
      CheckCombination(o);
  }
  return o;
}

// Several figures in this text mirror constants elsewhere in the program, such as the 11 and 201
// default points and the 1000000-point plot limit in main.cpp, and the 1 to 17 digits checked by
// Take; each must change together with the constant it describes.
const char* HelpText() {
  return R"(Usage: kalvor [-x X] [-y Y] [-z Z] FORMULA
       kalvor [-y Y] [-z Z] --from A --to B [--step S | --points N] [FORMAT] [--svg FILE] FORMULA
       kalvor [-y Y] [-z Z] [-x X | --x-values FILE | --from A --to B ...] [FORMAT] --file FILE
       kalvor check [-x X] [-y Y] [-z Z] [FILE]
       kalvor lint FORMULA... | --file FILE
       kalvor translate --to latex|python|c|spreadsheet FORMULA...

Evaluates FORMULA, written in the variable X and the parameters Y and Z, for example
  kalvor -x 90 -y 2 "SIN((X/2)°) + Pi * Y ^ 2"
Quote the formula. One that begins with "-" is taken as it is where it cannot be an option
("-x+1", "-2^2"); put -- before one that can ("-pi"). Without a FORMULA, and with the FORMULA
"-", the formulas are read from standard input, one per line, as with --file -.

Options:
  -x X               value of X
  -y Y, -z Z         values of the parameters Y and Z
  --from A, --to B   first and last X of a range
  --step S           spacing of the range (the default is 11 points, 201 for a plot)
  --points N         number of evenly spread points, both ends included
  --x-values FILE    values of X, one per line ("-": standard input)
  -f, --file FILE    formulas, one per line ("-": standard input); empty lines and lines
                     that begin with "#" are skipped, and so is a UTF-8 byte order mark
  --svg FILE         draw the formula over the range into FILE (an SVG image; "-": standard output)
  -q, --quiet        no warnings (the linter's findings, values of 16 digits) and no progress line
  -h, --help         show this help
  -V, --version      show the version
Long options are taken only as they are spelt here, with their value after a blank or "=".
FORMAT (a text table unless one is given):
  --csv              CSV with a header line (formula,x,value,error as they apply)
  --separator C      separator of the CSV fields (a character, or "tab")
  --decimal-comma    decimal commas in the CSV, separated by ";" unless --separator says otherwise
  --json             a JSON array with one object per value; a value that is no finite number is
                     the string "inf", "-inf" or "nan", a failed one null; an error that ends the
                     run is the last object, {"status": N, "message": "..."}
  --digits N         write values with N significant digits (1 to 17)

Commands:
  check [FILE]       checks every formula of FILE (or of standard input): each refused line
                     with its line number, error number and German text, and the linter's
                     findings as FILE:LINE:COLUMN: code: text; with -x, -y and -z also where
                     these values give a power a negative base and an exponent that is no
                     whole number
  lint FORMULA...    the linter's findings: constructs whose meaning differs from the usual
                     mathematical reading, each with what the formula means and how to write
                     what was probably meant; --file FILE (or "-") lints every line of FILE
  translate --to N FORMULA...
                     the formula in the notation N (latex, python, c or spreadsheet) with the
                     meaning this language gives it, or why no expression there has it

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
When a formula holds one, the evaluation says so on standard error (a warning per finding,
"column N: code: text"), with the value and the exit status as they are; a refused formula
is followed by what the linter knows of it. kalvor lint names them in a formula; the
reference (kalvor(1), the HTML help) lists all.

Formulas and messages are UTF-8; the formula reaches the library in Windows-1252, so it may
hold any character of that code page ("°" for degrees). Numbers are read and written with a
decimal point whatever the locale; values are printed in the shortest form that reads back as
exactly the same double (e.g. 0.1, 1e+20, inf, nan) unless --digits says otherwise. X, Y and Z
reach the formula as texts of 16 significant digits: where that text differs from the value
given, a warning on standard error says what the formula sees.

A formula that uses X, Y or Z needs its value. Ranges and files of X are evaluated in batches
and written as they go, in bounded memory, with a progress line on standard error when it is a
terminal and the work takes a while. In a table or plot a point whose evaluation fails shows
its error number (a gap in the plot); a plot (at most 1000000 points) clips values far outside
the rest, marking the break, breaks the curve where it jumps (at a pole), and thins points
denser than its pixels, keeping every extreme.

Exit status:
  0   success (lint: no findings)
  1   formula refused, at storing or when evaluated (error 62): the library's error number and
      German text are printed, or the formula holds a character without a Windows-1252 form
      (lint: findings)
  2   evaluation failed (for a range: at every point)
  3   the plot file or standard output could not be written
  64  usage error, a value that is not a finite number among them
  66  an input file could not be read
  70  internal failure (such as exhausted memory)
)";
}

}  // namespace kalvor::cli
