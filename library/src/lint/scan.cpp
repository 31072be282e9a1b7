// The token reader of the linter. Letters and digits that stand together are cut into names and
// numbers by the fewest pieces that cover them; whatever no cut covers is an unknown word.
#include "scan.hpp"

#include <algorithm>
#include <limits>
#include <utility>

#include "language/operators.hpp"
#include "text/strings.hpp"

namespace kalvor::lint {
namespace {

constexpr std::size_t kNoCut = std::numeric_limits<std::size_t>::max();

struct Word {
  std::string_view name;
  Kind kind;
};

// Every name the library knows: the function names of the operator table, and the constants and
// variables.
const std::vector<Word>& Words() {
  static const std::vector<Word> words = [] {
    std::vector<Word> all;
    for (const detail::Operator& op : detail::kOperators) {
      if (op.IsFunction()) all.push_back({op.name, Kind::kFunction});
    }
    for (std::string_view name : {"pi", "e"}) all.push_back({name, Kind::kConstant});
    for (std::string_view name : {"x", "y", "z"}) all.push_back({name, Kind::kVariable});
    return all;
  }();
  return words;
}

// Names users write for functions the language has under another name, or lacks.
constexpr std::pair<std::string_view, std::string_view> kSuggestions[] = {
    {"ln", "LOG"},           {"lg", "LOGB10"},        {"log10", "LOGB10"},     {"lb", "LOGB2"},
    {"ld", "LOGB2"},         {"log2", "LOGB2"},       {"exp10", "EXPB10"},     {"exp2", "EXPB2"},
    {"asin", "ARCSIN"},      {"acos", "ARCCOS"},      {"atan", "ARCTAN"},      {"acot", "ARCCOT"},
    {"arctg", "ARCTAN"},     {"tg", "TAN"},           {"asinh", "ARSINH"},     {"acosh", "ARCOSH"},
    {"atanh", "ARTANH"},     {"acoth", "ARCOTH"},     {"arcsinh", "ARSINH"},   {"arccosh", "ARCOSH"},
    {"arctanh", "ARTANH"},   {"arccoth", "ARCOTH"},   {"cot", "1/TAN(...)"},   {"coth", "1/TANH(...)"},
    {"sec", "1/COS(...)"},   {"csc", "1/SIN(...)"},   {"round", "RU"},         {"fabs", "ABS"},
    {"sqr", "(...)^2"},      {"cbrt", "(...)^(1/3)"}, {"pow", "^"},            {"sgn", "(...)/ABS(...)"},
    {"sign", "(...)/ABS(...)"}, {"root", "SQRT"},     {"wurzel", "SQRT"},      {"betrag", "ABS"},
    {"min", "((a)+(b)-ABS((a)-(b)))/2"}, {"max", "((a)+(b)+ABS((a)-(b)))/2"}, {"atan2", "ARCTAN((y)/(x))"},
    {"hypot", "SQRT((a)^2+(b)^2)"},
};

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsNumeral(char c) { return detail::IsDigit(c) || c == '.' || c == ','; }
bool IsWordChar(char c) { return IsLetter(c) || IsNumeral(c); }

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::size_t NumeralEnd(std::string_view run, std::size_t at) {
  while (at < run.size() && IsNumeral(run[at])) ++at;
  return at;
}

// The cut of a run of letters and digits into the fewest names and numbers: pieces[j] is the
// length of the piece that starts at j on the best cut from there, 0 where no cut covers the rest.
class Cut {
 public:
  explicit Cut(std::string_view lowerRun) : run_(lowerRun), cost_(run_.size() + 1, kNoCut), piece_(run_.size(), 0) {
    cost_[run_.size()] = 0;
    for (std::size_t j = run_.size(); j-- > 0;) {
      if (IsNumeral(run_[j])) {
        Offer(j, NumeralEnd(run_, j) - j);
        continue;
      }
      for (const Word& w : Words()) {
        if (run_.substr(j, w.name.size()) == w.name) Offer(j, w.name.size());
      }
    }
  }
  bool Covered(std::size_t j) const { return cost_[j] != kNoCut; }
  std::size_t Piece(std::size_t j) const { return piece_[j]; }

 private:
  void Offer(std::size_t j, std::size_t length) {
    if (cost_[j + length] == kNoCut || cost_[j + length] + 1 >= cost_[j]) return;
    cost_[j] = cost_[j + length] + 1;
    piece_[j] = length;
  }

  std::string_view run_;
  std::vector<std::size_t> cost_;
  std::vector<std::size_t> piece_;
};

Kind KindOfPiece(std::string_view lowerPiece) {
  if (IsNumeral(lowerPiece.front())) return Kind::kNumber;
  for (const Word& w : Words()) {
    if (w.name == lowerPiece) return w.kind;
  }
  return Kind::kUnknownWord;
}

class Reader {
 public:
  explicit Reader(const Source& source) : source_(source) {}

  std::vector<Token> Read() {
    const std::string& text = source_.compact;
    std::size_t i = 0;
    while (i < text.size()) {
      if (IsWordChar(text[i])) {
        std::size_t end = i;
        while (end < text.size() && IsWordChar(text[end])) ++end;
        ReadRun(i, end);
        i = end;
      } else {
        Add(SymbolKind(text[i]), i, i + 1);
        ++i;
      }
    }
    return std::move(tokens_);
  }

 private:
  static Kind SymbolKind(char c) {
    switch (c) {
      case '(': case '[': case '{': return Kind::kOpen;
      case ')': case ']': case '}': return Kind::kClose;
      case '+': case '-': case '*': case '/': case '^': return Kind::kOperator;
      case '!': case '\xB0': return Kind::kPostfix;
      default: return Kind::kUnknownChar;
    }
  }

  // A run of letters and digits: a known misnomer as a whole, else the best cut, with the
  // uncovered letters as unknown words.
  void ReadRun(std::size_t begin, std::size_t end) {
    const std::string lower = Lower(std::string_view(source_.compact).substr(begin, end - begin));
    if (!SuggestionFor(lower).empty() && (std::all_of(lower.begin(), lower.end(), IsLetter) || lower == "atan2")) {
      Add(Kind::kUnknownWord, begin, end);
      return;
    }
    const Cut cut(lower);
    std::size_t j = 0;
    while (j < lower.size()) {
      if (cut.Covered(j)) {
        const std::size_t length = cut.Piece(j);
        Add(KindOfPiece(std::string_view(lower).substr(j, length)), begin + j, begin + j + length);
        j += length;
        continue;
      }
      std::size_t stop = j;
      while (stop < lower.size() && !cut.Covered(stop)) ++stop;
      // "a" before "sin" is read as the misnomer "asin".
      if (stop < lower.size() && !SuggestionFor(lower.substr(j, stop - j + cut.Piece(stop))).empty()) {
        stop += cut.Piece(stop);
      }
      Add(Kind::kUnknownWord, begin + j, begin + stop);
      j = stop;
    }
  }

  void Add(Kind kind, std::size_t first, std::size_t last) {
    const std::string text = source_.compact.substr(first, last - first);
    bool blank = false;
    for (std::size_t k = first + 1; k < last; ++k) blank = blank || source_.blankBefore[k];
    tokens_.push_back({kind, first, last, text, Lower(text), blank});
  }

  const Source& source_;
  std::vector<Token> tokens_;
};

}  // namespace

Source Compact(std::string_view windows1252, const std::vector<std::size_t>& offsets) {
  Source source;
  bool blank = false;
  for (std::size_t i = 0; i < windows1252.size(); ++i) {
    if (windows1252[i] == ' ') {
      blank = true;
      continue;
    }
    source.compact += windows1252[i];
    source.origin.push_back(offsets[i]);
    source.originEnd.push_back(offsets[i + 1]);
    source.blankBefore.push_back(blank);
    blank = false;
  }
  source.origin.push_back(offsets.back());
  return source;
}

std::vector<Token> Scan(const Source& source) { return Reader(source).Read(); }

std::string_view SuggestionFor(std::string_view lowerWord) {
  for (const auto& [word, better] : kSuggestions) {
    if (word == lowerWord) return better;
  }
  return {};
}

}  // namespace kalvor::lint
