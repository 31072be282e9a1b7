/*
 * Replacement copies kept spans and inserts into a new string, then swaps it in; the character-set
 * removal erases in place.
 */
#include "text/strings.hpp"

namespace kalvor::detail {

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  std::size_t hit = text.find(from);
  // An empty `from` leaves the text unchanged.
  if (from.empty() || hit == std::string::npos) return;
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  for (; hit != std::string::npos; hit = text.find(from, start)) {
    out.append(text, start, hit - start);
    out.append(to);
    // Resuming after the whole match keeps hits apart: "aaa" with "aa" to "b" gives "ba".
    start = hit + from.size();
  }
  out.append(text, start, std::string::npos);
  text.swap(out);
}

void RemoveEveryCharOf(std::string& text, std::string_view set) {
  std::erase_if(text, [set](char c) { return set.find(c) != std::string_view::npos; });
}

}  // namespace kalvor::detail
