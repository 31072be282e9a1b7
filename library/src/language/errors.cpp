// The error catalogue: each error number with its German text.
#include "language/errors.hpp"

#include <array>
#include <utility>

#include "kalvor.hpp"

namespace kalvor {
namespace {

constexpr std::string_view kCaption = "KalvorParser - Fehlermeldung";
}  // namespace

// In the Latin-1 half of Windows-1252 a byte's value is its Unicode code point.
std::string detail::Latin1ToUtf8(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string_view ErrorText(int number) noexcept {
  for (const auto& [n, text] : detail::kCatalogue) {
    if (n == number) return text;
  }
  return {};
}

std::string ErrorTextUtf8(int number) { return detail::Latin1ToUtf8(ErrorText(number)); }

std::string_view MessageCaption() noexcept { return kCaption; }

}  // namespace kalvor
