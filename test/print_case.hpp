// Table cases print as their formula text, so test names and failures say which row it was.
#ifndef KALVOR_TEST_PRINT_CASE_HPP
#define KALVOR_TEST_PRINT_CASE_HPP

#include <ostream>

namespace kalvor::test {

template <typename Case>
  requires requires(const Case& c) { c.text; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << '"' << c.text << '"';
}

template <typename Case>
  requires requires(const Case& c) { c.code; } && (!requires(const Case& c) { c.text; })
void PrintTo(const Case& c, std::ostream* os) {
  *os << '"' << c.code << '"';
}

}  // namespace kalvor::test

#endif
