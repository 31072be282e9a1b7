#include "encoding.hpp"

#include "kalvor.hpp"
#include "tool.hpp"

namespace kalvor::cli {

// The library's own conversion, so that the tool reads a formula exactly as a host that passes
// UTF-8 to Engine::SetForm does; here a character that does not convert is reported by name.
std::string Utf8ToWindows1252(std::string_view text) {
  Windows1252Text converted = ToWindows1252(text);
  if (converted.ok()) return std::move(converted.text);
  const std::string position = " (byte " + std::to_string(converted.failedAt + 1) + " of the formula)";
  if (converted.invalidUtf8) throw ToolError(kFormulaRejected, "the formula is not valid UTF-8" + position);
  const std::string character(text.substr(converted.failedAt, converted.failedLength));
  throw ToolError(kFormulaRejected, "the character \"" + character + "\" has no Windows-1252 form" + position);
}

}  // namespace kalvor::cli
