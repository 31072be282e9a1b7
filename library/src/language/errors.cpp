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

namespace {

// The catalogue's texts in UTF-8, converted when the library is compiled: two bytes at most for
// each Windows-1252 byte of a German text (all of them below 0x100 in Unicode, as in Latin-1).
constexpr std::size_t kUtf8Room = [] {
  std::size_t n = 0;
  for (const auto& entry : detail::kCatalogue) n += 2 * entry.second.size();
  return n;
}();

struct Utf8Catalogue {
  std::array<char, kUtf8Room> bytes{};
  std::array<std::size_t, detail::kCatalogue.size() + 1> starts{};
};

constexpr Utf8Catalogue kUtf8Catalogue = [] {
  Utf8Catalogue table;
  std::size_t at = 0;
  for (std::size_t i = 0; i < detail::kCatalogue.size(); ++i) {
    table.starts[i] = at;
    for (const char c : detail::kCatalogue[i].second) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x80) {
        table.bytes[at++] = c;
      } else {
        table.bytes[at++] = static_cast<char>(0xC0 | (byte >> 6));
        table.bytes[at++] = static_cast<char>(0x80 | (byte & 0x3F));
      }
    }
  }
  table.starts[detail::kCatalogue.size()] = at;
  return table;
}();

}  // namespace

std::string_view ErrorText(int number, Encoding encoding) noexcept {
  for (std::size_t i = 0; i < detail::kCatalogue.size(); ++i) {
    if (detail::kCatalogue[i].first != number) continue;
    if (encoding == Encoding::kWindows1252) return detail::kCatalogue[i].second;
    const std::size_t start = kUtf8Catalogue.starts[i];
    return std::string_view(kUtf8Catalogue.bytes.data() + start, kUtf8Catalogue.starts[i + 1] - start);
  }
  return {};
}

std::string ErrorTextUtf8(int number) { return std::string(ErrorText(number, Encoding::kUtf8)); }

// ASCII: the same bytes in both.
std::string_view MessageCaption(Encoding) noexcept { return kCaption; }

}  // namespace kalvor
