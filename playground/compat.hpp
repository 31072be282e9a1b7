// Included first in every source of the playground's module: what the C++ library of Debian's
// emscripten lacks of C++20, from the compiler's built-ins.
#ifndef KALVOR_PLAYGROUND_COMPAT_HPP
#define KALVOR_PLAYGROUND_COMPAT_HPP

#include <bit>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

// std::from_chars and std::to_chars for double, by strtod and the shortest "%.*g" that reads
// back; integers go to the library's own.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

namespace std {
template <class T>
inline from_chars_result kalvor_from_chars(const char* first, const char* last, T& value) {
  if constexpr (is_floating_point_v<T>) {
    const string text(first, last);
    char* end = nullptr;
    const double read = strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    value = static_cast<T>(read);
    const bool range = read == HUGE_VAL || read == -HUGE_VAL;
    return {first + (end - text.c_str()), range ? errc::result_out_of_range : errc{}};
  } else {
    return from_chars(first, last, value);
  }
}
template <class T>
inline to_chars_result kalvor_to_chars(char* first, char* last, T value) {
  if constexpr (is_floating_point_v<T>) {
    char text[400];
    for (int digits = 1; digits <= 17; ++digits) {
      snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
      if (strtod(text, nullptr) == static_cast<double>(value) || value != value) break;
    }
    // The shorter of the scientific and the fixed form, fixed on a tie, as the standard asks.
    if (const char* e = strchr(text, 'e')) {
      const int exponent = atoi(e + 1);
      int digits = 0;
      for (const char* c = text; c < e; ++c) digits += *c >= '0' && *c <= '9';
      char fixed[400];
      const int decimals = digits - 1 - exponent > 0 ? digits - 1 - exponent : 0;
      snprintf(fixed, sizeof fixed, "%.*f", decimals, static_cast<double>(value));
      if (strlen(fixed) <= strlen(text)) strcpy(text, fixed);
    }
    const size_t length = strlen(text);
    if (static_cast<size_t>(last - first) < length) return {last, errc::value_too_large};
    memcpy(first, text, length);
    return {first + length, errc{}};
  } else {
    return to_chars(first, last, value);
  }
}
inline to_chars_result kalvor_to_chars(char* first, char* last, double value, chars_format, int decimals) {
  char text[400];
  const int length = snprintf(text, sizeof text, "%.*f", decimals, value);
  if (length < 0 || static_cast<size_t>(length) >= sizeof text || last - first < length) return {last, errc::value_too_large};
  memcpy(first, text, static_cast<size_t>(length));
  return {first + length, errc{}};
}
}  // namespace std
#define from_chars kalvor_from_chars
#define to_chars kalvor_to_chars

#endif
