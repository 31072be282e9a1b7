// The linter's token reader: a formula text cut into the pieces the library reads, each with the
// place it came from. Unlike the library, which substitutes names in the whole text, it reads
// left to right and keeps every piece's position, so that a finding can point at it.
#ifndef KALVOR_LINT_SCAN_HPP
#define KALVOR_LINT_SCAN_HPP

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kalvor::lint {

enum class Kind {
  kNumber,       // digits with points (or commas, which are points)
  kConstant,     // pi, e
  kVariable,     // x, y, z
  kFunction,     // one of the function names
  kOpen,         // ( [ {
  kClose,        // ) ] }
  kOperator,     // + - * / ^
  kPostfix,      // ! and the degree sign
  kUnknownWord,  // letters that form no name
  kUnknownChar,  // any other byte
};

struct Token {
  Kind kind;
  std::size_t first, last;  // [first, last) in the text without blanks
  std::string text;         // as typed (Windows-1252), blanks removed
  std::string lower;        // lower case
  bool spansBlank;          // a blank stood inside it
};

// The formula without its blanks, with the way back to the bytes of the text as given.
struct Source {
  std::string compact;              // Windows-1252, blanks removed
  std::vector<std::size_t> origin;  // origin[i]: byte offset of compact[i] in the text as given; one more for the end
  std::vector<std::size_t> originEnd;  // originEnd[i]: the byte after compact[i] in the text as given
  std::vector<bool> blankBefore;    // a blank stood right before compact[i]
};

Source Compact(std::string_view windows1252, const std::vector<std::size_t>& offsets);

std::vector<Token> Scan(const Source& source);

// A better name for a word that is no name of the language ("asin": "ARCSIN(...)"); empty when
// there is none.
std::string_view SuggestionFor(std::string_view lowerWord);

}  // namespace kalvor::lint

#endif
