// Whole-text operations on counted single-byte strings (std::string may hold any byte, NUL too).
#ifndef KALVOR_STRINGS_HPP
#define KALVOR_STRINGS_HPP

#include <string>
#include <string_view>

namespace kalvor::detail {

// Replaces every occurrence of `from`, scanning left to right without overlaps; inserted text is
// not scanned again.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to);

inline void RemoveAll(std::string& text, std::string_view what) { ReplaceAll(text, what, {}); }

// Deletes every character of `text` that occurs in `set`.
void RemoveEveryCharOf(std::string& text, std::string_view set);

inline bool Contains(std::string_view text, std::string_view what) {
  return text.find(what) != std::string_view::npos;
}

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace kalvor::detail

#endif
