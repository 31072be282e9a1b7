#include "encoding.hpp"

#include <iconv.h>

#include <cerrno>
#include <cstring>

#include "tool.hpp"

namespace kalvor::cli {
namespace {

// One iconv conversion descriptor, closed on every way out.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw ToolError(kFormulaRejected, std::string("no conversion from ") + from + " to " + to +
                                            ": " + std::strerror(errno));
    }
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts as much of `in` as possible into `out`; returns the number of input bytes left
  // unconverted (0 when all went through).
  std::size_t Convert(std::string_view in, std::string& out) {
    char* inPtr = const_cast<char*>(in.data());  // iconv's signature; the input is only read
    std::size_t inLeft = in.size();
    out.resize(in.size() * 4 + 4);
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const std::size_t done = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
    out.resize(out.size() - outLeft);
    return done == static_cast<std::size_t>(-1) ? std::max<std::size_t>(inLeft, 1) : 0;
  }

 private:
  iconv_t cd_;
};

// The length of the UTF-8 sequence that starts with `lead`.
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Why the character at `offset` did not convert: it is either valid UTF-8 without a
// Windows-1252 form, or not UTF-8 at all.
std::string Unconvertible(std::string_view text, std::size_t offset) {
  const std::string position = " (byte " + std::to_string(offset + 1) + " of the formula)";
  const std::string_view character =
      text.substr(offset, SequenceLength(static_cast<unsigned char>(text[offset])));
  std::string ignored;
  if (Converter("UTF-32LE", "UTF-8").Convert(character, ignored) != 0) {
    return "the formula is not valid UTF-8" + position;
  }
  return "the character \"" + std::string(character) + "\" has no Windows-1252 form" + position;
}

}  // namespace

std::string Utf8ToWindows1252(std::string_view text) {
  std::string out;
  const std::size_t left = Converter("WINDOWS-1252", "UTF-8").Convert(text, out);
  if (left != 0) throw ToolError(kFormulaRejected, Unconvertible(text, text.size() - left));
  return out;
}

}  // namespace kalvor::cli
