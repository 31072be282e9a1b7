// What the C++ library of Debian's emscripten (libc++ 13) lacks of C++20 and the library uses:
// std::bit_cast, and std::from_chars and std::to_chars for doubles, here through the C library's
// correctly rounded strtod and printf. Given to every C++ source of the wasm build with -include;
// other builds use their C++ library's own.
#pragma once
#ifdef __cplusplus
#  include <version>
#endif
#if defined(__cplusplus) && defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#  include <bit>
#  include <cerrno>
#  include <charconv>
#  include <cmath>
#  include <cstdio>
#  include <cstdlib>
#  include <cstring>
#  include <string>
#  include <system_error>

namespace std {

#  ifndef __cpp_lib_bit_cast
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From));
  return __builtin_bit_cast(To, from);
}
#  endif

// A decimal number without exponent or with one, as from_chars reads it in the general format.
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
  const char* p = first;
  if (p < last && *p == '-') ++p;
  const char* digits = p;
  while (p < last && ((*p >= '0' && *p <= '9') || *p == '.')) ++p;
  if (p == digits || (p == digits + 1 && *digits == '.')) return {first, errc::invalid_argument};
  if (p < last && (*p == 'e' || *p == 'E')) {
    const char* e = p + 1;
    if (e < last && (*e == '+' || *e == '-')) ++e;
    if (e < last && *e >= '0' && *e <= '9') {
      while (e < last && *e >= '0' && *e <= '9') ++e;
      p = e;
    }
  }
  const string text(first, p);
  errno = 0;
  const double read = strtod(text.c_str(), nullptr);
  if (errno == ERANGE) return {p, errc::result_out_of_range};
  value = read;
  return {p, errc{}};
}

// The shortest text that reads back as the value, fixed or scientific, whichever is shorter.
inline to_chars_result to_chars(char* first, char* last, double value) {
  string text;
  if (isnan(value)) {
    text = signbit(value) ? "-nan" : "nan";
  } else if (isinf(value)) {
    text = value < 0 ? "-inf" : "inf";
  } else if (value == 0) {
    text = signbit(value) ? "-0" : "0";
  } else {
    char buffer[40];
    for (int precision = 0; precision < 17; ++precision) {
      snprintf(buffer, sizeof buffer, "%.*e", precision, value);
      if (strtod(buffer, nullptr) == value) break;
    }
    const string scientific(buffer);
    const size_t e = scientific.find('e');
    const int exponent = atoi(scientific.c_str() + e + 1);
    const bool negative = scientific[0] == '-';
    string digits;
    for (size_t i = negative ? 1 : 0; i < e; ++i) {
      if (scientific[i] != '.') digits += scientific[i];
    }
    const int n = static_cast<int>(digits.size());
    string fixed = negative ? "-" : "";
    if (exponent >= n - 1) {
      fixed += digits + string(static_cast<size_t>(exponent - n + 1), '0');
    } else if (exponent >= 0) {
      fixed += digits.substr(0, static_cast<size_t>(exponent + 1)) + "." +
               digits.substr(static_cast<size_t>(exponent + 1));
    } else {
      fixed += "0." + string(static_cast<size_t>(-exponent - 1), '0') + digits;
    }
    text = fixed.size() <= scientific.size() ? fixed : scientific;
  }
  if (static_cast<size_t>(last - first) < text.size()) return {last, errc::value_too_large};
  memcpy(first, text.data(), text.size());
  return {first + text.size(), errc{}};
}

// With a format and a precision: as printf's %.*f, %.*e and %.*g, which the standard names.
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format, int precision) {
  const char* const pattern = format == chars_format::fixed ? "%.*f" : format == chars_format::scientific ? "%.*e" : "%.*g";
  char buffer[400];
  const int length = snprintf(buffer, sizeof buffer, pattern, precision, value);
  if (length < 0 || static_cast<size_t>(length) >= sizeof buffer || last - first < length) {
    return {last, errc::value_too_large};
  }
  memcpy(first, buffer, static_cast<size_t>(length));
  return {first + length, errc{}};
}

}  // namespace std
#endif
