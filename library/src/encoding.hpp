// UTF-8 text turned into Windows-1252 with the place every byte came from, so that a finding in
// the converted text can name its byte in the text the host gave.
#ifndef KALVOR_ENCODING_HPP
#define KALVOR_ENCODING_HPP

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kalvor.hpp"

namespace kalvor::detail {

// Stands for a character without a Windows-1252 form: 0x81 is assigned to no character, so no
// formula holds it and the admissible-character check refuses it (error 12).
inline constexpr char kUnconvertible = '\x81';

struct Unconverted {
  std::size_t offset;  // in the UTF-8 text
  std::size_t length;  // of the UTF-8 sequence (1 for a byte that starts none)
  bool invalid;        // not UTF-8 at all, rather than a character Windows-1252 lacks
};

struct Converted {
  std::string text;                  // every unconvertible character as kUnconvertible
  std::vector<std::size_t> offsets;  // offsets[i]: where text[i] starts in the UTF-8 text; one more for the end
  std::optional<Unconverted> failure;  // the first character that did not convert
};

Converted FromUtf8(std::string_view utf8);

}  // namespace kalvor::detail

#endif
