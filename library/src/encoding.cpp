// Conversion between UTF-8 and the library's Windows-1252, for hosts and the tool alike.
#include <array>

#include "encoding.hpp"

namespace kalvor {
namespace detail {
namespace {

// The code points of the bytes 0x80 to 0x9F; 0 where Windows-1252 assigns no character. Every
// other byte is the code point of its own value.
constexpr std::array<char32_t, 32> kHighControls{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t CodePointOf(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0) return kHighControls[byte - 0x80];
  return byte;
}

// The byte of a code point, or -1 when Windows-1252 has none.
int ByteOf(char32_t code) {
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<int>(code);
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == code && code != 0) return static_cast<int>(0x80 + i);
  }
  return -1;
}

// Decodes one UTF-8 sequence at the start of `text`: its code point and length, or length 0 for
// a sequence that is not well-formed (overlong forms and surrogates included).
struct Decoded {
  char32_t code = 0;
  std::size_t length = 0;
};

Decoded DecodeOne(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || text.size() < length) return {};
  char32_t code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {};
    code = (code << 6) | (byte(i) & 0x3F);
  }
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
  return {code, length};
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

Converted FromUtf8(std::string_view utf8) {
  Converted result;
  result.text.reserve(utf8.size());
  result.offsets.reserve(utf8.size() + 1);
  std::size_t i = 0;
  while (i < utf8.size()) {
    const Decoded d = DecodeOne(utf8.substr(i));
    const int byte = d.length == 0 ? -1 : ByteOf(d.code);
    if (byte < 0 && !result.failure) {
      result.failure = Unconverted{i, d.length == 0 ? std::size_t{1} : d.length, d.length == 0};
    }
    result.text += byte < 0 ? kUnconvertible : static_cast<char>(byte);
    result.offsets.push_back(i);
    i += d.length == 0 ? 1 : d.length;
  }
  result.offsets.push_back(utf8.size());
  return result;
}

}  // namespace detail

Windows1252Text ToWindows1252(std::string_view utf8) {
  detail::Converted converted = detail::FromUtf8(utf8);
  Windows1252Text result;
  result.text = std::move(converted.text);
  if (converted.failure) {
    result.failedAt = converted.failure->offset;
    result.failedLength = converted.failure->length;
    result.invalidUtf8 = converted.failure->invalid;
  }
  return result;
}

std::string ToUtf8(std::string_view windows1252) {
  std::string out;
  out.reserve(windows1252.size());
  for (const char c : windows1252) {
    const char32_t code = detail::CodePointOf(static_cast<unsigned char>(c));
    detail::AppendUtf8(out, code == 0 ? U'\uFFFD' : code);
  }
  return out;
}

}  // namespace kalvor
