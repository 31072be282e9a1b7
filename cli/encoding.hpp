// The terminal speaks UTF-8; the library reads Windows-1252.
#ifndef KALVOR_CLI_ENCODING_HPP
#define KALVOR_CLI_ENCODING_HPP

#include <string>
#include <string_view>

namespace kalvor::cli {

// Converts a formula typed in UTF-8 ("°" becomes the byte 0xB0, "£" 0xA3). Throws ToolError
// (kFormulaRejected) naming the first character that is not valid UTF-8 or has no Windows-1252
// form.
std::string Utf8ToWindows1252(std::string_view text);

}  // namespace kalvor::cli

#endif
