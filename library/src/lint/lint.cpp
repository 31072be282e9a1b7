// The linter: rules over the tokens of a formula, each finding saying in one line what the
// library makes of a construct and how to write what was probably meant. It reads the text and
// asks separate engines for values; nothing it does reaches an engine of the host.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "encoding.hpp"
#include "kalvor.hpp"
#include "language/errors.hpp"
#include "language/operators.hpp"
#include "scan.hpp"
#include "text/normalise.hpp"
#include "text/strings.hpp"

namespace kalvor {
namespace lint {
namespace {

// Marks a bracket token with no partner in match_, so callers compare against it before using the
// partner index.
constexpr std::size_t kNone = std::string::npos;

// With no format argument, std::to_chars writes the shortest text that reads back as the same
// double, so 0.1 is "0.1" and not "0.10000000000000001". 64 bytes hold any double in that form.
std::string Shortest(double value) {
  std::array<char, 64> buffer;
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

// Two uppercase hex digits after "0x", taken from the high and the low nibble: byte 0x81 gives
// "0x81", byte 9 gives "0x09".
std::string Hex(unsigned char byte) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  return std::string("0x") + kDigits[byte >> 4] + kDigits[byte & 15];
}

// The token kinds that the library joins into one number when they stand side by side, as in "2X"
// or "2PI".
bool Joinable(Kind k) { return k == Kind::kNumber || k == Kind::kConstant || k == Kind::kVariable; }

// Formula code in the formula's own terms: function letters as names, each around its operand
// ("cs(x)" is COS(SIN(X))), variables in capitals.
class CodeReader {
 public:
  // Holds a view, so the code must outlive the reader; at_ is the only state and moves forward
  // through both methods.
  explicit CodeReader(std::string_view code) : code_(code) {}
  std::string Sequence() {
    std::string out;
    while (at_ < code_.size() && code_[at_] != ')') out += Primary();
    return out;
  }

 private:
  std::string Primary() {
    // Only reached with at_ inside the code: Sequence checks the bound, and so does each recursive
    // call below.
    const char c = code_[at_++];
    const detail::Operator* op = detail::OperatorOf(c);
    if (op != nullptr && op->IsFunction()) {
      std::string name;
      for (const char n : op->name) name += static_cast<char>(n >= 'a' && n <= 'z' ? n - 'a' + 'A' : n);
      // A bracket right after the name becomes the argument's own brackets, so no second pair is
      // added. With nothing after the name, it stays bare.
      if (at_ < code_.size() && code_[at_] == '(') return name + Primary();
      return at_ < code_.size() ? name + "(" + Primary() + ")" : name;
    }
    // Reads the inner sequence up to its ")" and steps over that bracket. An unclosed "(" still
    // gets a ")" in the output.
    if (c == '(') {
      std::string inner = Sequence();
      if (at_ < code_.size()) ++at_;  // ")"
      return "(" + inner + ")";
    }
    // Variables x, y and z come out in capitals; digits, points, operators and any other byte are
    // copied unchanged below.
    if (c >= 'x' && c <= 'z') return std::string(1, static_cast<char>(c - 'a' + 'A'));
    return std::string(1, c);
  }

  std::string_view code_;
  std::size_t at_ = 0;
};

// A fresh reader starts at the first byte. Its result is in the code's own bytes, so callers
// convert it with ToUtf8 before quoting it.
std::string AsFormula(std::string_view code) { return CodeReader(code).Sequence(); }

// Calls that other languages have, with the arguments this language writes them with: "@1" is
// the first argument, "@2" the second. A name the language lacks says so.
struct Habit {
  // Compared exactly with a lowercased name, and with any digits the scanner split off added back
  // (see Call).
  std::string_view name;
  // A call is recognised only when its comma-separated argument count equals this.
  int arguments;
  std::string_view write;  // empty: the language has no such function
  std::string_view lacks;  // the function's name where the language has none of that name
};

// Names are lowercase, because HabitOf compares them with a token's lowercase text. Rows with an
// empty write say only that the function is missing.
constexpr Habit kHabits[] = {
    {"pow", 2, "(@1)^(@2)", ""},
    {"atan2", 2, "ARCTAN((@1)/(@2)) where @2 > 0", "ATAN2"},
    {"min", 2, "((@1)+(@2)-ABS((@1)-(@2)))/2", "MIN"},
    {"max", 2, "((@1)+(@2)+ABS((@1)-(@2)))/2", "MAX"},
    {"hypot", 2, "SQRT((@1)^2+(@2)^2)", "HYPOT"},
    {"root", 2, "(@1)^(1/(@2))", ""},
    {"cot", 1, "1/TAN(@1)", "COT"},
    {"coth", 1, "1/TANH(@1)", "COTH"},
    {"sec", 1, "1/COS(@1)", "SEC"},
    {"csc", 1, "1/SIN(@1)", "CSC"},
    {"sqr", 1, "(@1)^2", ""},
    {"cbrt", 1, "(@1)^(1/3) where @1 >= 0, -((-(@1))^(1/3)) where it is negative", ""},
    {"sgn", 1, "(@1)/ABS(@1) where @1 is not 0", "SGN"},
    {"sign", 1, "(@1)/ABS(@1) where @1 is not 0", "SIGN"},
    {"mod", 2, "", "MOD"},
    {"fmod", 2, "", "FMOD"},
    {"floor", 1, "", "FLOOR (RU rounds to the nearest whole number)"},
    {"ceil", 1, "", "CEIL (RU rounds to the nearest whole number)"},
    {"trunc", 1, "", "TRUNC (RU rounds to the nearest whole number)"},
};

// Linear search for an exact match; nullptr when no row has the name.
const Habit* HabitOf(std::string_view lower) {
  for (const Habit& h : kHabits) {
    if (h.name == lower) return &h;
  }
  return nullptr;
}

// The arguments inside a call's brackets, split at the commas outside inner brackets. A comma is
// a decimal point in this language, so f(x,2) has them only where a habit expects them.
std::vector<std::string> Arguments(std::string_view inside) {
  // Starts with one empty argument, so an empty inside gives one empty argument and "x" gives one.
  // Example: "x,(a,b)" gives "x" and "(a,b)".
  std::vector<std::string> out(1);
  // Every kind of bracket counts. A surplus closing bracket takes depth below zero, and after that
  // no comma splits.
  int depth = 0;
  for (const char c : inside) {
    if (c == '(' || c == '[' || c == '{') ++depth;
    if (c == ')' || c == ']' || c == '}') --depth;
    if (c == ',' && depth == 0) {
      out.emplace_back();
      continue;
    }
    out.back() += c;
  }
  return out;
}

class Linter {
 public:
  // Like the library, the linter reads a text up to its first NUL byte.
  Linter(std::string_view given, Encoding encoding, std::optional<LintValues> values = std::nullopt)
      : given_(given.substr(0, given.find('\0'))), encoding_(encoding), values_(values) {
    // text is the formula in Windows-1252. offsets maps each of its bytes back to a byte of
    // given_.
    std::string text;
    std::vector<std::size_t> offsets;
    if (encoding == Encoding::kUtf8) {
      detail::Converted converted = detail::FromUtf8(given_);
      text = std::move(converted.text);
      offsets = std::move(converted.offsets);
    } else {
      text = std::string(given_);
      // Each byte maps to itself. The extra entry at text.size() maps the end of the text, so
      // offsets always has one entry more than text has bytes.
      for (std::size_t i = 0; i <= text.size(); ++i) offsets.push_back(i);
    }
    // source_ holds the compact text that the tokens index, with origin and originEnd to map those
    // indexes back to bytes of given_.
    source_ = Compact(text, offsets);
    t_ = Scan(source_);
    // Normalise works on its own copy. Afterwards code_ holds the formula code that AsFormula
    // reads, while source_ keeps the text that Value cuts token ranges from.
    code_ = text;
    // The error the library raises for the whole formula; 0 when it accepts it. Several rules
    // phrase their finding differently by this.
    libraryError_ = detail::Normalise(code_);
  }

  // Run is meant to be called once, because it moves out_ away at the end.
  std::vector<Finding> Run() {
    // Must come first: match_ is read by OperandEnd and OperandStart, which nearly every rule
    // below uses.
    MatchBrackets();
    DoubledSymbols();
    // A pass of its own, before the other rules, so that every recognised call and its byte range
    // is known before any finding is made.
    for (std::size_t i = 0; i < t_.size(); ++i) Call(i);
    for (std::size_t i = 0; i < t_.size(); ++i) {
      Unknown(i);
      Blank(i);
      ExtraPoint(i);
      Joined(i);
      Neighbours(i);
      Function(i);
      Sign(i);
      // Power comes before GivenPower for the same token, so GivenPower sees a negative-base
      // finding Power has just added and stays silent.
      Power(i);
      GivenPower(i);
      Postfix(i);
      MissingOperand(i);
    }
    // What a recognised call holds is said by its own finding (its commas separate arguments).
    std::erase_if(out_, [&](const Finding& f) {
      return std::any_of(calls_.begin(), calls_.end(), [&](const auto& call) {
        // Drops every finding inside a call's byte range, except the call's own "no function of
        // the language" finding at the call's first byte. Unknown's plain unknown-name finding at
        // that same byte is dropped too.
        return f.position >= call.first && f.position < call.second && !(f.position == call.first && f.code == LintCode::kUnknownName && f.text.find(" no function of the language") != std::string::npos);
      });
    });
    // Stable, so findings at the same byte keep the order the rules produced them in.
    std::stable_sort(out_.begin(), out_.end(),
                     [](const Finding& a, const Finding& b) { return a.position < b.position; });
    return std::move(out_);
  }

 private:
  // --- where things are and what they say

  Kind KindAt(std::size_t i) const { return i < t_.size() ? t_[i].kind : Kind::kUnknownChar; }
  // Out-of-range indexes are simply false, so rules may look one or two tokens past the end
  // without a bounds check. KindAt does the same by returning kUnknownChar, which is not joinable.
  bool Is(std::size_t i, Kind kind) const { return i < t_.size() && t_[i].kind == kind; }
  bool IsOp(std::size_t i, std::string_view ops) const {
    return Is(i, Kind::kOperator) && ops.find(t_[i].text[0]) != std::string_view::npos;
  }

  // The text as given (in UTF-8) from the start of token i to the end of token k.
  std::string Quote(std::size_t i, std::size_t k) const {
    // Clamps both ends to the last token. It then maps the first byte of token i and the last byte
    // of token k back to given_, so the quote shows the user's own spelling and blanks.
    k = std::min(k, t_.size() - 1);
    i = std::min(i, k);
    const std::size_t begin = source_.origin[t_[i].first], end = source_.originEnd[t_[k].last - 1];
    const std::string_view part = given_.substr(begin, end - begin);
    // Windows-1252 input is converted, so every finding text is UTF-8 whatever the input encoding.
    return encoding_ == Encoding::kUtf8 ? std::string(part) : ToUtf8(part);
  }
  std::string Quote(std::size_t i) const { return Quote(i, i); }

  void Add(std::size_t token, LintCode code, std::string text) {
    // A finding's position is the offset in the given text of its token's first byte.
    out_.push_back({source_.origin[t_[token].first], code, std::move(text)});
  }

  // The value of the tokens i..k as a formula of its own, with X = 3, Y = 4, Z = 5; nothing for
  // a part the library refuses or cannot evaluate.
  std::optional<double> Value(std::size_t i, std::size_t k) const {
    // A fresh engine, so nothing set on another engine changes the value, and this evaluation
    // changes nothing on another engine.
    Engine engine;
    // The slice comes from the compact text, which is Windows-1252 whatever the input was. That is
    // why it is set with Encoding::kWindows1252.
    const std::string text = source_.compact.substr(t_[i].first, t_[k].last - t_[i].first);
    if (engine.SetForm(1, text, Encoding::kWindows1252) != 0) return std::nullopt;
    double y = 4.0, z = 5.0;
    engine.InsYZ(1, &y, &z);
    const double value = engine.CalcForm(1, 3.0);
    // An evaluation error reads as no value, just as a refused formula does.
    if (engine.GetErrNr() != 0) return std::nullopt;
    return value;
  }
  // True when tokens i..k hold no variable, no unknown word and no unknown character, so the part
  // has one value whatever X, Y and Z are.
  bool Constant(std::size_t i, std::size_t k) const {
    for (std::size_t j = i; j <= k; ++j) {
      if (!Is(j, Kind::kNumber) && !Is(j, Kind::kConstant) && !Is(j, Kind::kOperator) && !Is(j, Kind::kOpen) &&
          !Is(j, Kind::kClose) && !Is(j, Kind::kFunction) && !Is(j, Kind::kPostfix)) {
        return false;
      }
    }
    return true;
  }
  // "with X = 3 it is 23" for a part holding variables.
  std::string Example(std::size_t i, std::size_t k) const {
    std::string names;
    for (std::size_t j = i; j <= k; ++j) {
      if (!Is(j, Kind::kVariable)) continue;
      const char v = t_[j].lower[0];
      // Gives X = 3, Y = 4, Z = 5, the same values Value uses; v - 'x' + 3 maps x, y, z to 3, 4,
      // 5. A name met twice is listed once.
      const std::string given = std::string(1, static_cast<char>(v - 'a' + 'A')) + " = " + std::to_string(v - 'x' + 3);
      if (names.find(given) == std::string::npos) names += (names.empty() ? "" : ", ") + given;
    }
    const std::optional<double> value = Value(i, k);
    // Empty when the part has no value; Joined then leaves the example out.
    return value ? "with " + names + " it is " + Shortest(*value) : "";
  }

  // The last token of the operand that starts at i: a bracket with its contents, or a run of
  // numbers, constants and variables (which join into one number).
  std::size_t OperandEnd(std::size_t i) const {
    // An unmatched "(" is an operand of one token.
    if (Is(i, Kind::kOpen)) return match_[i] != kNone ? match_[i] : i;
    // A token that is neither "(" nor joinable is returned as it stands.
    std::size_t k = i;
    while (Joinable(KindAt(k)) && Joinable(KindAt(k + 1))) ++k;
    return k;
  }
  // The first token of the operand that ends at k.
  std::size_t OperandStart(std::size_t k) const {
    // An unmatched ")" is an operand of one token.
    if (Is(k, Kind::kClose)) return match_[k] != kNone ? match_[k] : k;
    std::size_t i = k;
    while (i > 0 && Joinable(KindAt(i)) && Joinable(KindAt(i - 1))) --i;
    return i;
  }
  bool EndsOperand(std::size_t i) const { return Joinable(KindAt(i)) || Is(i, Kind::kClose); }
  // A sign, not a binary operator: nothing, "(" or "*", "/", "^" before it.
  bool Unary(std::size_t i) const { return i == 0 || Is(i - 1, Kind::kOpen) || IsOp(i - 1, "*/^"); }
  // Past the signs that start at i (an exponent may have one).
  std::size_t AfterSigns(std::size_t i) const {
    while (IsOp(i, "+-")) ++i;
    return i;
  }

  // --- the rules

  void MatchBrackets() {
    // Brackets are paired with a stack. After the loop, unmatched holds each ")" that found no
    // "(", and open holds each "(" never closed.
    match_.assign(t_.size(), kNone);
    std::vector<std::size_t> open, unmatched;
    for (std::size_t i = 0; i < t_.size(); ++i) {
      if (Is(i, Kind::kOpen)) open.push_back(i);
      if (!Is(i, Kind::kClose)) continue;
      if (open.empty()) {
        unmatched.push_back(i);
        continue;
      }
      match_[i] = open.back();
      match_[open.back()] = i;
      open.pop_back();
    }
    // When the counts of "(" and ")" are equal but the order is wrong, as in "1)+(2", the library
    // reports no error 4. The ")" then ends the value early instead.
    const bool counted = libraryError_ != detail::kBracketCount;
    for (std::size_t i : unmatched) {
      Add(i, LintCode::kBracketOrder, counted ? "\")\" closes no bracket: the value ends here and the rest is ignored"
                                              : "\")\" closes no bracket (error 4)");
    }
    for (std::size_t i : open) Add(i, LintCode::kBracketOrder, "\"(\" is never closed" + std::string(counted ? "" : " (error 4)"));
  }

  // The library refuses these before it reads any name.
  void DoubledSymbols() {
    constexpr std::array<std::string_view, 10> kDoubled{"**", "^^", "//", "!!", "\xB0\xB0", "pipi", "ee", "xx", "yy", "zz"};
    // Lowercased so that "PIPI", "EE" or "XX" are found in any case. The positions still index the
    // compact text, whose own bytes are quoted.
    std::string lower = source_.compact;
    for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    for (std::string_view symbol : kDoubled) {
      // Each search resumes after the match, so a run such as "***" is reported once at its start,
      // not at every overlap.
      for (std::size_t at = lower.find(symbol); at != std::string::npos; at = lower.find(symbol, at + symbol.size())) {
        const std::string typed = ToUtf8(source_.compact.substr(at, symbol.size()));
        std::string advice = symbol == "**" ? ": a power is written ^" : "";
        if (symbol.size() == 2 && std::string_view("xyz").find(symbol[0]) != std::string_view::npos) {
          // The first character as typed, so "XX" is advised as X*X and "xx" as x*x.
          const std::string one = typed.substr(0, 1);
          advice = "; write " + one + "*" + one + " or " + one + "^2";
        }
        out_.push_back({source_.origin[at], LintCode::kDoubledSymbol, "\"" + typed + "\" is refused (error 14)" + advice});
      }
    }
  }

  // pow(x,2), atan2(y,x), max(a,b), cot(x): a call as other languages write it, and how this
  // language writes it with the same arguments.
  void Call(std::size_t i) {
    // Only where the library refuses the formula. An unknown word in an accepted formula is
    // explained by Unknown as names that joined.
    if (!Is(i, Kind::kUnknownWord) || libraryError_ == 0) return;
    std::string name = t_[i].lower;
    std::size_t open = i + 1;
    // The scanner splits "atan2" into the word "atan" and the number "2". A number made only of
    // digits is joined back so the habit can be found.
    if (Is(open, Kind::kNumber) && std::all_of(t_[open].text.begin(), t_[open].text.end(), detail::IsDigit)) {
      name += t_[open].text;  // atan2, log2, exp10 written with their digits
      ++open;
    }
    const Habit* habit = HabitOf(name);
    // The call needs a habit, a "(" right after the name, and that bracket closed.
    if (habit == nullptr || !Is(open, Kind::kOpen) || match_[open] == kNone) return;
    const std::size_t close = match_[open];
    // Empty brackets are left to MissingOperand.
    if (close == open + 1) return;
    // The arguments come from the given text, so the advice repeats them as the user wrote them.
    const std::string inside = Quote(open + 1, close - 1);
    const std::vector<std::string> args = Arguments(inside);
    // A comma is also a decimal point, so a count that differs means the call is not the habit's
    // form. No finding is made then.
    if (static_cast<int>(args.size()) != habit->arguments) return;
    std::string write(habit->write);
    for (std::size_t k = 0; k < args.size(); ++k) {
      const std::string mark = "@" + std::to_string(k + 1);
      // The next search starts after the inserted argument, so text inside an argument is not
      // scanned for the same mark. Example: "pow(x,2)" gives "(x)^(2)".
      for (std::size_t at = write.find(mark); at != std::string::npos; at = write.find(mark, at + args[k].size())) {
        write.replace(at, mark.size(), args[k]);
      }
    }
    std::string text = "\"" + Quote(i, close) + "\" is no function of the language (error 12)";
    if (!habit->lacks.empty()) text += ": it has no " + std::string(habit->lacks);
    if (!write.empty()) text += "; write " + write;
    Add(i, LintCode::kUnknownName, text);
    // The range runs from the call's first byte to just past its closing bracket; Run's filter
    // treats the end as exclusive.
    calls_.emplace_back(source_.origin[t_[i].first], source_.originEnd[t_[close].last - 1]);
  }

  void Unknown(std::size_t i) {
    if (Is(i, Kind::kUnknownWord)) {
      const std::string word = Quote(i);
      if (libraryError_ == 0) {
        // The library has accepted the formula, so the word must have split into names it knows.
        // The message shows the code as read, through AsFormula, converted to UTF-8.
        Add(i, LintCode::kJoinedNames, "\"" + word + "\" is no name, yet the library accepts it: with the names it knows removed, the rest joins into others, and it reads the formula as " + ToUtf8(AsFormula(code_)) + "; write each function by its own name");
        return;
      }
      // A suggestion appears only where SuggestionFor returns a non-empty name.
      const std::string_view better = SuggestionFor(t_[i].lower);
      Add(i, LintCode::kUnknownName, "\"" + word + "\" is no name of the language (error 12)" +
                                         (better.empty() ? std::string() : "; write " + std::string(better)));
    }
    if (Is(i, Kind::kUnknownChar)) Add(i, LintCode::kUnknownCharacter, UnknownCharacter(i));
  }

  std::string UnknownCharacter(std::size_t i) const {
    // The first byte of the token in the compact text, which is Windows-1252 even for UTF-8 input.
    const unsigned char byte = static_cast<unsigned char>(t_[i].text[0]);
    const std::string typed = Quote(i);
    // For UTF-8 input, a token byte of 0x81 whose given bytes fail conversion as invalid UTF-8 is
    // reported by its first given byte. The same byte from valid UTF-8 instead gets the remark at
    // 860.
    if (encoding_ == Encoding::kUtf8 && byte == 0x81 && !ToWindows1252(typed).ok() && ToWindows1252(typed).invalidUtf8) {
      return "byte " + Hex(static_cast<unsigned char>(typed[0])) + " is not UTF-8 (error 12)";
    }
    if (byte < 0x20 || byte == 0x7F) return "a control character (byte " + Hex(byte) + ") is no part of a formula; only blanks may separate (error 12)";
    // Keys are UTF-8 texts compared with the quoted token, each with the way this language writes
    // it.
    static constexpr std::pair<std::string_view, std::string_view> kBetter[] = {
        {"\xC3\x97", "*"}, {"\xC2\xB7", "*"}, {"\xE2\x8B\x85", "*"}, {"\xC3\xB7", "/"}, {":", "/"},
        {"\xC2\xB2", "^2"}, {"\xC2\xB3", "^3"}, {"%", "/100"}, {"\xE2\x88\x9A", "SQRT(...)"},
        {"\xCF\x80", "PI"}, {"\xE2\x88\x92", "-"}, {"\xC2\xA3", "ABS(...)"}, {";", "one formula per line"},
        {"=", "the right-hand side only"}};
    std::string text = "\"" + typed + "\" is no character of the language";
    if (encoding_ == Encoding::kUtf8 && byte == 0x81) text += " and has no Windows-1252 form";
    text += " (error 12)";
    const std::size_t at = source_.origin[t_[i].first];
    // In Windows-1252 input, a byte from 0xC2 to 0xF4 followed by a byte whose top two bits are 10
    // has the shape of a UTF-8 sequence. For bytes 0xC3 0xA4, 0xA4 & 0xC0 is 0x80, so the hint is
    // added.
    const bool utf8Lead = encoding_ == Encoding::kWindows1252 && byte >= 0xC2 && byte <= 0xF4 && at + 1 < given_.size() &&
                          (static_cast<unsigned char>(given_[at + 1]) & 0xC0) == 0x80;
    if (utf8Lead) text += "; the text looks like UTF-8, which the library does not read: convert it to Windows-1252";
    // Keys are distinct, so at most one piece of advice is added.
    for (const auto& [character, better] : kBetter) {
      if (character == typed) text += "; write " + std::string(better);
    }
    return text;
  }

  void Blank(std::size_t i) {
    // Only tokens that Scan marks as having blanks inside them. Other kinds are left to other
    // rules.
    if (!t_[i].spansBlank) return;
    if (Is(i, Kind::kNumber)) {
      Add(i, LintCode::kBlankJoin, "blanks are removed, so \"" + Quote(i) + "\" is the one number " + t_[i].text + "; write * for a product");
    } else if (Is(i, Kind::kFunction) || Is(i, Kind::kConstant)) {
      Add(i, LintCode::kBlankJoin, "blanks are removed, so \"" + Quote(i) + "\" is the name " + t_[i].text);
    }
  }

  // A number ends at its second point; a comma is a point.
  void ExtraPoint(std::size_t i) {
    if (!Is(i, Kind::kNumber)) return;
    const std::string& n = t_[i].text;
    // Position of the second point or comma, if any. Example: "1.2.3" has it at 3, so the finding
    // says the number reads as "1.2".
    const std::size_t second = n.find_first_of(".,", n.find_first_of(".,") + 1);
    // A number with no point, or only one, reads whole.
    if (n.find_first_of(".,") == std::string::npos || second == std::string::npos) return;
    const bool comma = n.find(',') != std::string::npos;
    Add(i, LintCode::kExtraPoint, "\"" + Quote(i) + "\" reads as " + n.substr(0, second) +
                                      ": a number ends at its second point and the rest of it is ignored" +
                                      (comma ? " (a comma is a decimal point)" : ""));
  }

  // Numbers, constants and variables side by side are written as one number.
  void Joined(std::size_t i) {
    // Runs only at the first token of a run of at least two joinable tokens, so each run is
    // reported once.
    if (!Joinable(KindAt(i)) || (i > 0 && Joinable(KindAt(i - 1))) || !Joinable(KindAt(i + 1))) return;
    const std::size_t k = OperandEnd(i);
    for (std::size_t j = i; j < k; ++j) {
      // Two equal names side by side, such as "xx" or "ee", are refused as doubled, and
      // DoubledSymbols reports them already.
      if (!Is(j, Kind::kNumber) && t_[j].lower == t_[j + 1].lower) return;  // refused as doubled
    }
    // "1E5" and "1E-5" get the more specific e-notation finding instead.
    if (ENotation(i, k)) return;
    std::string product = Quote(i);
    // The advice puts a "*" between every token of the run, e.g. "2XY" becomes 2*X*Y.
    for (std::size_t j = i + 1; j <= k; ++j) product += "*" + Quote(j);
    const std::string quoted = "\"" + Quote(i, k) + "\"";
    if (Constant(i, k)) {
      const std::optional<double> value = Value(i, k);
      Add(i, LintCode::kJoinedNumber, quoted + " reads as the number " + (value ? Shortest(*value) : "?") + ", not a product; write " + product);
    } else {
      const std::string example = Example(i, k);
      Add(i, LintCode::kJoinedNumber, quoted + " is no product: the values are written side by side and read as one number" +
                                          (example.empty() ? "" : " (" + example + ")") + "; write " + product);
    }
  }

  // 1E5 and 1E-5: the constant e between a number and another.
  bool ENotation(std::size_t i, std::size_t k) {
    // Only a number followed by the constant e qualifies.
    if (!Is(i, Kind::kNumber) || !Is(i + 1, Kind::kConstant) || t_[i + 1].lower != "e") return false;
    // "1E5": the run is exactly number, e, number.
    const bool plain = k == i + 2 && Is(k, Kind::kNumber);
    // "1E-5": the run ends at e, and the sign and a number follow. Another joinable token after
    // that number would make it no exponent form.
    const bool signed_ = k == i + 1 && IsOp(k + 1, "+-") && Is(k + 2, Kind::kNumber) && !Joinable(KindAt(k + 3));
    if (!plain && !signed_) return false;
    const std::size_t last = plain ? k : k + 2;
    const std::optional<double> value = Value(i, last);
    // The sign is kept for a minus only, so "1E-5" is advised as 1*10^-5 and "1E+5" as 1*10^5.
    const std::string exponent = (signed_ && t_[k + 1].text == "-" ? "-" : "") + Quote(last);
    Add(i, LintCode::kENotation, "\"" + Quote(i, last) + "\" is " + (value ? Shortest(*value) : "?") +
                                     ", not a power of ten: E is the constant e, and its digits join the numbers beside it; write " +
                                     Quote(i) + "*10^" + exponent);
    // Returning true keeps Joined from adding its own finding for the same run.
    return true;
  }

  // What stands right after the end of an operand.
  void Neighbours(std::size_t i) {
    // Looks only between the end of an operand and the token right after it.
    if (!EndsOperand(i) || i + 1 >= t_.size()) return;
    const std::size_t next = i + 1;
    if (Is(next, Kind::kFunction)) {
      // Example: in "2SIN(X)" the library reads SIN(X) and drops the 2. The advice is 2*SIN(X).
      const std::size_t start = OperandStart(i), end = ArgumentEnd(next);
      Add(next, LintCode::kDroppedFactor, "\"" + Quote(start, end) + "\" is " + Quote(next, end) + ": the " + Quote(start, i) +
                                              " before the function is dropped; write " + Quote(start, i) + "*" + Quote(next, end));
    } else if (Is(next, Kind::kOpen) && Is(i, Kind::kClose)) {
      Add(next, LintCode::kBracketProduct, "\")(\" is refused (error 6); write )*(");
    } else if (Is(next, Kind::kOpen) || (Is(i, Kind::kClose) && Joinable(KindAt(next)))) {
      // A "(" after any operand end, or a number or name after ")": the value ends at the operand
      // and the library ignores the rest.
      IgnoredRest(i, next);
    }
  }

  void IgnoredRest(std::size_t i, std::size_t next) {
    const std::size_t start = OperandStart(i), end = OperandEnd(next);
    // Tokens after "SIN^2" are reported by Function's function-power rule, not here.
    if (start >= 2 && IsOp(start - 1, "^") && Is(start - 2, Kind::kFunction)) return;  // SIN^2(X): function-power says it
    // LOG10(X), EXP2(X): the digits are the argument.
    if (Is(i, Kind::kNumber) && start == i && i > 0 && Is(i - 1, Kind::kFunction)) {
      const std::string_view better = SuggestionFor(t_[i - 1].lower + t_[i].lower);
      if (!better.empty()) {
        Add(i - 1, LintCode::kIgnoredRest, "\"" + Quote(i - 1, end) + "\" is " + Quote(i - 1) + "(" + Quote(i) + ") and ignores the rest; write " +
                                               std::string(better) + Quote(next, end));
        return;
      }
    }
    Add(next, LintCode::kIgnoredRest, "in \"" + Quote(start, end) + "\" the value ends after " + Quote(start, i) + ": everything from \"" +
                                          Quote(next) + "\" on is ignored; write " + Quote(start, i) + "*" + Quote(next, end));
  }

  // The last token of a function's argument: the operand after it (and after a sign).
  std::size_t ArgumentEnd(std::size_t f) const {
    // Signs before the argument are skipped. With nothing after them, the function itself is the
    // end.
    const std::size_t a = AfterSigns(f + 1);
    if (a >= t_.size()) return f;
    // "SIN COS X": the argument of a function is the whole chain of functions after it.
    if (Is(a, Kind::kFunction)) return ArgumentEnd(a);
    return OperandEnd(a);
  }

  void Function(std::size_t f) {
    if (!Is(f, Kind::kFunction)) return;
    const std::string name = Quote(f);
    if (t_[f].lower == "log") {
      // Stated for every LOG, whatever the formula's error, since the base is a common surprise.
      Add(f, LintCode::kNaturalLog, name + " is the natural logarithm (to the base e); for the base 10 write LOGB10");
    }
    if (IsOp(f + 1, "^")) {
      // "SIN^2(X)": the exponent follows the "^" (after any signs), and the argument follows the
      // exponent.
      const std::size_t exponent = AfterSigns(f + 2);
      const std::size_t exponentEnd = exponent < t_.size() ? OperandEnd(exponent) : f + 1;
      const std::size_t argument = exponentEnd + 1;
      const bool hasArgument = argument < t_.size() && (Is(argument, Kind::kOpen) || Joinable(KindAt(argument)));
      const std::size_t last = hasArgument ? OperandEnd(argument) : exponentEnd;
      // Example: "SIN^2(X)" gives the advice "(SIN(X))^2". A missing argument or exponent is shown
      // as "...".
      const std::string fix = "(" + name + (hasArgument ? Quote(argument, last) : "(...)") + ")^" +
                              (exponent < t_.size() ? Quote(f + 2, exponentEnd) : "...");
      Add(f, LintCode::kFunctionPower, "\"" + Quote(f, last) + "\" fails (error 62): a function has no power of its own; write " + fix);
      return;
    }
    const std::size_t a = AfterSigns(f + 1);
    // A function followed by nothing, ")", "!", "°" or "*", "/", "^" has no argument.
    if (a >= t_.size() || Is(a, Kind::kClose) || Is(a, Kind::kPostfix) || IsOp(a, "*/^")) {
      Add(f, LintCode::kMissingOperand, name + " has no argument (error 62 when evaluated)");
      return;
    }
    // Only a bracketed argument followed by "^" is reported below. An unbracketed one returns
    // here.
    if (!Is(a, Kind::kOpen)) return;  // SIN X^2 reads as SIN(X^2) to most eyes as well
    const std::size_t end = OperandEnd(a);
    if (!IsOp(end + 1, "^")) return;
    const std::size_t exponentEnd = OperandEnd(AfterSigns(end + 2));
    if (exponentEnd >= t_.size()) return;
    // Example: "SIN(X)^2" is SIN((X)^2), and the advice is (SIN(X))^2.
    Add(f, LintCode::kFunctionPower, "\"" + Quote(f, exponentEnd) + "\" is " + name + "(" + Quote(a, exponentEnd) +
                                         "): a function takes the whole power that follows; write (" + Quote(f, end) + ")^" +
                                         Quote(end + 2, exponentEnd));
  }

  // A sign belongs to its operand, so it comes before a power or a factorial.
  void Sign(std::size_t i) {
    // Only the first sign of a run is unary: a later sign has a sign before it, not "(", "*", "/"
    // or "^".
    if (!IsOp(i, "+-") || !Unary(i)) return;
    const std::size_t operand = AfterSigns(i);
    const auto minuses = std::count_if(t_.begin() + static_cast<std::ptrdiff_t>(i), t_.begin() + static_cast<std::ptrdiff_t>(operand),
                                       [](const Token& t) { return t.text == "-"; });
    // An even number of minuses cancels, and signs at the very end have no operand to report.
    if (minuses % 2 == 0 || operand >= t_.size()) return;
    if (Is(operand, Kind::kFunction)) {
      MinusFunction(i, operand);
      return;
    }
    const std::size_t end = OperandEnd(operand);
    const std::string body = Quote(operand, end);
    if (IsOp(end + 1, "^")) {
      const std::size_t exponentEnd = OperandEnd(AfterSigns(end + 2));
      if (exponentEnd >= t_.size()) return;
      const std::string power = body + "^" + Quote(end + 2, exponentEnd);
      // Evaluated from the sign on, and only when the power holds no variable. Example: "-2^2" is
      // (-2)^2 = 4.
      const std::optional<double> value = Constant(operand, exponentEnd) ? Value(i, exponentEnd) : std::nullopt;
      Add(i, LintCode::kSignPower, "\"" + Quote(i, exponentEnd) + "\" is (-" + body + ")^" + Quote(end + 2, exponentEnd) +
                                       (value ? " = " + Shortest(*value) : std::string()) +
                                       ": the sign belongs to the operand, before the power; write -(" + power + ")");
    } else if (Is(end + 1, Kind::kPostfix) && t_[end + 1].text == "!") {
      // Example: "-3!" is (-3)!, which the factorial's domain check refuses with error 24; the
      // advice is -(3!).
      Add(i, LintCode::kSignPower, "\"" + Quote(i, end + 1) + "\" is (-" + body + ")! (error 24): the sign belongs to the operand, before the factorial; write -(" +
                                       body + "!)");
    }
  }

  // A minus before a function is written as -1* in front of it, so after "^" or "/" the power or
  // the division takes the -1 alone and the function multiplies the result.
  void MinusFunction(std::size_t sign, std::size_t function) {
    // Reported only after "^" or "/" that itself follows an operand. Example: "2^-SIN(X)" is
    // 2^-1*SIN(X), advised as 2^(-SIN(X)).
    if (sign < 2 || !IsOp(sign - 1, "^/") || !EndsOperand(sign - 2)) return;
    const std::size_t start = OperandStart(sign - 2), end = ArgumentEnd(function);
    const std::string left = Quote(start, sign - 1), call = Quote(function, end);
    Add(sign, LintCode::kMinusFunction,
        "\"" + Quote(start, end) + "\" is " + left + "-1*" + call + ": a minus before a function is written as -1*, and the " +
            (IsOp(sign - 1, "^") ? "power" : "division") + " takes only the -1; write " + left + "(-" + call + ")");
  }

  // A negative base takes its exponent rounded to a whole number.
  void Power(std::size_t p) {
    if (!IsOp(p, "^") || p == 0 || !EndsOperand(p - 1)) return;
    std::size_t base = OperandStart(p - 1);
    // A minus that is a sign, right before the base, as in "-8^(1/3)".
    const bool signedBase = base > 0 && IsOp(base - 1, "-") && Unary(base - 1);
    const std::size_t exponentStart = p + 1, exponentEnd = OperandEnd(AfterSigns(p + 1));
    // The exponent must have a value of its own, with no variables, and must not start a chain of
    // powers.
    if (exponentEnd >= t_.size() || IsOp(exponentEnd + 1, "^") || !Constant(exponentStart, exponentEnd)) return;
    const std::optional<double> exponent = Value(exponentStart, exponentEnd);
    // A whole or non-finite exponent is left as it is. Only an exponent with a fraction is
    // rounded.
    if (!exponent || !std::isfinite(*exponent) || *exponent == std::nearbyint(*exponent)) return;
    // The magnitude of the base: what follows its minus sign.
    std::string magnitude;
    if (signedBase) {
      magnitude = Quote(base, p - 1);
      // The quoted base then starts at its minus sign, so both the finding and its value include
      // it.
      --base;
    } else if (Is(base, Kind::kOpen) && IsOp(base + 1, "-") && base + 2 < p - 1) {
      magnitude = Quote(base + 2, p - 2);
    }
    const bool constant = Constant(base, p - 1);
    const std::optional<double> baseValue = constant ? Value(base, p - 1) : std::nullopt;
    // A base without variables must evaluate below zero. A base with variables is reported only
    // where a minus is visible.
    if (constant ? !(baseValue && *baseValue < 0) : magnitude.empty()) return;
    // A constant negative base with no visible minus, such as "(2-5)", is advised through ABS.
    if (magnitude.empty()) magnitude = "ABS(" + Quote(base, p - 1) + ")";
    const std::optional<double> value = constant ? Value(base, exponentEnd) : std::nullopt;
    // Example: "-8^(1/3)" is reported with 0.3333333333333333 becoming 0, and the advice
    // -(8^(1/3)).
    Add(base, LintCode::kNegativeBase,
        "\"" + Quote(base, exponentEnd) + "\"" + (value ? " is " + Shortest(*value) : std::string(constant ? "" : " for a negative base")) +
            ": a negative base takes its exponent rounded to a whole number (" + Shortest(*exponent) + " becomes " +
            Shortest(std::nearbyint(*exponent)) + "); for the real odd root write -(" + magnitude + "^" + Quote(exponentStart, exponentEnd) + ")");
  }

  // The value of tokens i..k with the values given to the linter (1 for those not given).
  std::optional<double> GivenValue(std::size_t i, std::size_t k) const {
    // Only called once GivenPower has checked that values_ is set. Unset values count as 1, both
    // here and in the names GivenPower lists.
    Engine engine;
    const std::string text = source_.compact.substr(t_[i].first, t_[k].last - t_[i].first);
    if (engine.SetForm(1, text, Encoding::kWindows1252) != 0) return std::nullopt;
    double y = values_->y.value_or(1.0), z = values_->z.value_or(1.0);
    engine.InsYZ(1, &y, &z);
    const double value = engine.CalcForm(1, values_->x.value_or(1.0));
    if (engine.GetErrNr() != 0) return std::nullopt;
    return value;
  }

  // With given values: a power whose base is negative there and whose exponent is no whole
  // number, which the library rounds (X^(1/3) is 1 for X = -8).
  void GivenPower(std::size_t p) {
    // Silent without given values, which is always the case for Lint without LintValues.
    if (!values_ || !IsOp(p, "^") || p == 0 || !EndsOperand(p - 1)) return;
    const std::size_t base = OperandStart(p - 1);
    const std::size_t exponentStart = p + 1, exponentEnd = OperandEnd(AfterSigns(p + 1));
    if (exponentEnd >= t_.size() || IsOp(exponentEnd + 1, "^")) return;
    for (const Finding& f : out_) {
      // Power reports at the base or at its minus sign, so a finding at the base's byte or at the
      // byte just before it counts as the same power.
      if (f.code == LintCode::kNegativeBase && f.position <= source_.origin[t_[base].first] &&
          f.position + 1 >= source_.origin[t_[base].first]) {
        return;  // said already, whatever the values
      }
    }
    const std::optional<double> baseValue = GivenValue(base, p - 1), exponent = GivenValue(exponentStart, exponentEnd);
    // Needs a base below zero for the given values and an exponent that is finite but not a whole
    // number.
    if (!baseValue || !exponent || !(*baseValue < 0) || !std::isfinite(*exponent) || *exponent == std::nearbyint(*exponent)) return;
    std::string names;
    for (std::size_t j = base; j <= exponentEnd; ++j) {
      if (!Is(j, Kind::kVariable)) continue;
      const char v = t_[j].lower[0];
      const std::optional<double> given = v == 'x' ? values_->x : v == 'y' ? values_->y : values_->z;
      const std::string one = std::string(1, static_cast<char>(v - 'a' + 'A')) + " = " + Shortest(given.value_or(1.0));
      if (names.find(one) == std::string::npos) names += (names.empty() ? "" : ", ") + one;
    }
    const std::optional<double> power = GivenValue(base, exponentEnd);
    // Tells a root from other exponents. For X^(1/3), root is 3, odd, so the advice is
    // -(ABS(X)^(1/3)). For an exponent of 0.5, root is 2, even, and the finding says there is no
    // real power.
    const double root = 1 / *exponent;
    // The 1e-9 tolerance absorbs the rounding in 1/(1/3). fmod is non-zero for odd values of
    // either sign.
    const bool oddRoot = std::fabs(root - std::nearbyint(root)) < 1e-9 && std::fmod(std::nearbyint(root), 2.0) != 0;
    std::string text = (names.empty() ? std::string() : "with " + names + " ") + "the base of \"" + Quote(base, exponentEnd) +
                       "\" is " + Shortest(*baseValue) + ": a negative base takes its exponent rounded to a whole number (" +
                       Shortest(*exponent) + " becomes " + Shortest(std::nearbyint(*exponent)) + ")" +
                       (power ? ", so the power is " + Shortest(*power) : std::string());
    text += oddRoot ? "; for the real odd root write -(ABS(" + Quote(base, p - 1) + ")^" + Quote(exponentStart, exponentEnd) + ")"
                    : "; a negative base has no real power to that exponent";
    Add(base, LintCode::kNegativeBase, text);
  }

  // ! and ° need brackets that close right after them, around a number or a bracketed operand.
  void Postfix(std::size_t i) {
    if (!Is(i, Kind::kPostfix)) return;
    // A "!" or "°" is accepted only after a number, a constant or ")", and only with a ")" right
    // after it, as in "(3!)".
    const bool before = i == 0 || Is(i - 1, Kind::kNumber) || Is(i - 1, Kind::kConstant) || Is(i - 1, Kind::kClose);
    if (before && Is(i + 1, Kind::kClose)) return;
    const bool factorial = t_[i].text == "!";
    std::string operand = "...";
    if (i > 0 && (Is(i - 1, Kind::kNumber) || Is(i - 1, Kind::kConstant))) operand = Quote(i - 1);
    // A variable needs brackets of its own, so "X!" is advised as ((X)!).
    if (i > 0 && Is(i - 1, Kind::kVariable)) operand = "(" + Quote(i - 1) + ")";
    if (i > 0 && Is(i - 1, Kind::kClose)) operand = Quote(OperandStart(i - 1), i - 1);
    // Quotes from the operand's start when one was recognised, otherwise the postfix sign alone.
    const std::size_t from = i > 0 && operand != "..." ? OperandStart(i - 1) : i;
    Add(i, LintCode::kPostfixBrackets,
        "\"" + Quote(from, i) + "\" is refused (error " + (factorial ? "8" : "9") + "): the " +
            (factorial ? "factorial" : "degree sign") +
            " needs brackets that close right after it, around a number or a bracketed operand; write (" + operand + Quote(i) + ")");
  }

  void MissingOperand(std::size_t i) {
    if (Is(i, Kind::kOpen) && Is(i + 1, Kind::kClose)) {
      Add(i, LintCode::kMissingOperand, "\"()\" is refused (error 5): the brackets are empty");
    }
    if (!Is(i, Kind::kOperator)) return;
    const char op = t_[i].text[0];
    // A doubled "*", "/" or "^" is DoubledSymbols' finding (error 14). Doubled signs are left
    // alone, since a run of signs is allowed.
    const bool doubled = i + 1 < t_.size() && t_[i + 1].text[0] == op && op != '+' && op != '-';
    const bool afterDoubled = i > 0 && t_[i - 1].text[0] == op && op != '+' && op != '-';
    if (doubled || afterDoubled) return;
    // "*", "/" or "^" at the start, after "(" or after another of them has no left operand. "+"
    // and "-" are signs there.
    if (std::string_view("*/^").find(op) != std::string_view::npos && Unary(i)) {
      Add(i, LintCode::kMissingOperand, "\"" + Quote(i) + "\" has no left operand (error 62 when evaluated)");
      return;
    }
    const std::size_t next = i + 1;
    // Any operator followed by nothing, ")", a postfix sign or "*", "/", "^" lacks its right
    // operand. Example: "X+" at the end.
    if (next >= t_.size() || Is(next, Kind::kClose) || Is(next, Kind::kPostfix) || IsOp(next, "*/^")) {
      Add(i, LintCode::kMissingOperand, "\"" + Quote(i) + "\" has no right operand (error 62 when evaluated)");
    }
  }

  // A view into the caller's text up to its first NUL byte. The linter must not outlive that text.
  std::string_view given_;
  Encoding encoding_;
  // Set only through the Lint overload with LintValues; GivenPower and GivenValue depend on it.
  std::optional<LintValues> values_;
  Source source_;
  // The tokens of the compact text, in order. Every rule indexes them.
  std::vector<Token> t_;
  // For each bracket token, the index of its partner, or kNone. Other tokens also hold kNone.
  std::vector<std::size_t> match_;
  std::string code_;
  // The error Normalise returned for the formula; 0 when the library accepts it.
  int16_t libraryError_ = 0;
  // Rules append in the order Run calls them. Run filters the list, then sorts it by position.
  std::vector<Finding> out_;
  std::vector<std::pair<std::size_t, std::size_t>> calls_;  // byte ranges of recognised calls
};

}  // namespace
}  // namespace lint

// A linter lives only for one call, so each call starts with no findings.
std::vector<Finding> Lint(std::string_view text, Encoding encoding) { return lint::Linter(text, encoding).Run(); }

// With values, GivenPower can also report powers whose base is negative only for those values.
std::vector<Finding> Lint(std::string_view text, const LintValues& values, Encoding encoding) {
  return lint::Linter(text, encoding, values).Run();
}

// Maps each code to a fixed kebab-case name.
std::string_view LintCodeName(LintCode code) noexcept {
  switch (code) {
    case LintCode::kUnknownName: return "unknown-name";
    case LintCode::kUnknownCharacter: return "unknown-character";
    case LintCode::kJoinedNames: return "joined-names";
    case LintCode::kBlankJoin: return "blank-join";
    case LintCode::kENotation: return "e-notation";
    case LintCode::kJoinedNumber: return "joined-number";
    case LintCode::kExtraPoint: return "extra-point";
    case LintCode::kDroppedFactor: return "dropped-factor";
    case LintCode::kIgnoredRest: return "ignored-rest";
    case LintCode::kBracketProduct: return "bracket-product";
    case LintCode::kBracketOrder: return "bracket-order";
    case LintCode::kFunctionPower: return "function-power";
    case LintCode::kSignPower: return "sign-power";
    case LintCode::kNegativeBase: return "negative-base";
    case LintCode::kPostfixBrackets: return "postfix-brackets";
    case LintCode::kDoubledSymbol: return "doubled-symbol";
    case LintCode::kMissingOperand: return "missing-operand";
    case LintCode::kNaturalLog: return "natural-log";
    case LintCode::kMinusFunction: return "minus-function";
  }
  // Reached only by a value outside the enumerators.
  return "unknown";
}

}  // namespace kalvor
