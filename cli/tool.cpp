/*
 * Formats a library error number with its text as "error N: text".
 */
#include "tool.hpp"

#include "kalvor.hpp"

namespace kalvor::cli {

std::string LibraryErrorText(int number) {
  return "error " + std::to_string(number) + ": " + ErrorTextUtf8(number);
}

}  // namespace kalvor::cli
