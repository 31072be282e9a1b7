/*
 * Turns rows into an aligned text table, CSV or JSON behind the RowWriter interface: a factory
 * makes the writer, Add takes each row, then End or Fail closes the output. Table and Csv write
 * their header lazily, on the first Add or at End, and their Fail writes nothing, so a run that
 * fails before any row prints nothing. Json writes its opening bracket at once and tracks whether
 * an element was written, to place commas. Every value's text comes from ValueText, which gives
 * the shortest exact form unless a digit count is set.
 */
#include "table.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "kalvor.hpp"
#include "numbers.hpp"
#include "tool.hpp"

namespace kalvor::cli {
namespace {

// The longest shortest-form double, "-2.2250738585072014e-308", and two blanks.
constexpr std::size_t kColumn = 26;

std::string Padded(std::string text, std::size_t width) {
  // Never truncates: a text as long as the width or longer comes back unchanged, with no blank
  // after it.
  text.resize(std::max(text.size(), width), ' ');
  return text;
}

std::string CsvNumber(std::string text, const Layout& layout) {
  // Only the decimal point changes, so 1.5 becomes 1,5 and an exponent such as e-05 stays as it
  // is.
  if (layout.decimalComma) std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

// A CSV field in double quotes where it holds the separator, a quote or a line break.
std::string CsvField(const std::string& text, char separator) {
  // Quotes the field only when needed and doubles each inner quote, so a"b becomes "a""b".
  if (text.find_first_of(std::string{separator, '"', '\n', '\r'}) == std::string::npos) return text;
  std::string out = "\"";
  for (const char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string JsonNumber(double value, const Layout& layout) {
  const std::string text = ValueText(value, layout);
  // JSON has no numbers for infinity or NaN, so those are written as strings. Finite values stay
  // bare numbers.
  return std::isfinite(value) ? text : JsonString(text);
}

}  // namespace

std::string ValueText(double value, const Layout& layout) {
  // A non-finite value, or a digit count of 0, goes to NumberText. Otherwise to_chars uses the
  // general format with that many significant digits, so 3.14159 with 3 digits gives 3.14.
  if (layout.digits == 0 || !std::isfinite(value)) return NumberText(value);
  std::array<char, 64> buffer;
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::general, layout.digits);
  return std::string(buffer.data(), result.ptr);
}

std::size_t DisplayWidth(std::string_view utf8) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte alone sets the sequence length. A sequence cut off at the end of the text is
    // decoded from the bytes that are present.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // Keeps the payload bits of the lead byte. For the 3-byte sequence E4 B8 AD, 0x7F >> 3 is
    // 0x0F, leaving 0x4; the two continuation bytes then give 0x4E2D, which lies in a wide range
    // and counts 2.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) c = (c << 6) | (utf8[i + k] & 0x3F);
    i += length;
    const bool zero = (c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F) || (c >= 0xFE00 && c <= 0xFE0F) ||
                      c == 0xFEFF || (c >= 0x20D0 && c <= 0x20FF);
    const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
                      (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
                      (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
                      (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
    width += zero ? 0 : wide ? 2 : 1;
  }
  return width;
}

namespace {

class Table : public RowWriter {
 public:
  Table(std::ostream& out, const Layout& layout)
      : out_(out), layout_(layout), width_(std::max<std::size_t>(9, layout.formulaWidth + 2)) {}
  void End() override { Header(); }
  void Fail(int, const std::string&) override {}
  void Add(const Row& r) override {
    Header();
    // Pads by display width rather than bytes, so wide characters still line up. A formula as wide
    // as the column or wider gets no padding.
    if (layout_.formulaColumn) out_ << r.formula << std::string(width_ - std::min(width_, DisplayWidth(r.formula)), ' ');
    if (layout_.xColumn) out_ << Padded(NumberText(r.x), kColumn);
    // A failed value shows its error number and text where the number would stand.
    out_ << (r.error == 0 ? ValueText(r.value, layout_) : LibraryErrorText(r.error)) << '\n';
  }

 private:
  // The header comes with the first row, so that a run that fails at once prints nothing.
  void Header() {
    if (started_) return;
    started_ = true;
    if (layout_.formulaColumn) out_ << Padded("formula", width_);
    if (layout_.xColumn) out_ << Padded("x", kColumn);
    out_ << "value\n";
  }

  std::ostream& out_;
  Layout layout_;
  std::size_t width_;
  bool started_ = false;
};

class Csv : public RowWriter {
 public:
  Csv(std::ostream& out, const Layout& layout) : out_(out), layout_(layout) {}
  void End() override { Header(); }
  void Fail(int, const std::string&) override {}
  void Add(const Row& r) override {
    Header();
    const char s = layout_.separator;
    if (layout_.formulaColumn) out_ << CsvField(std::string(r.formula), s) << s;
    if (layout_.xColumn) out_ << CsvNumber(NumberText(r.x), layout_) << s;
    // A failed value leaves the value field empty. The error field follows on every row and is 0
    // when the value was computed.
    out_ << (r.error == 0 ? CsvNumber(ValueText(r.value, layout_), layout_) : "") << s << r.error << '\n';
  }

 private:
  void Header() {
    if (started_) return;
    started_ = true;
    const char s = layout_.separator;
    if (layout_.formulaColumn) out_ << "formula" << s;
    if (layout_.xColumn) out_ << "x" << s;
    out_ << "value" << s << "error\n";
  }

  std::ostream& out_;
  Layout layout_;
  bool started_ = false;
};

class Json : public RowWriter {
 public:
  // The bracket is written at construction, so an empty run that reaches End comes out as [].
  Json(std::ostream& out, const Layout& layout) : out_(out), layout_(layout) { out_ << "["; }
  void Add(const Row& r) override {
    Open();
    if (layout_.formulaColumn) out_ << "\"line\": " << r.line << ", \"formula\": " << JsonString(r.formula) << ", ";
    // x is written with a default Layout, so it keeps its shortest exact form whatever digit count
    // the values use.
    if (layout_.xColumn) out_ << "\"x\": " << JsonNumber(r.x, Layout{}) << ", ";
    out_ << "\"value\": " << (r.error == 0 ? JsonNumber(r.value, layout_) : "null") << ", \"error\": " << r.error;
    if (r.error != 0) out_ << ", \"message\": " << JsonString(ErrorTextUtf8(r.error));
    out_ << "}";
  }
  void End() override {
    if (ended_) return;
    ended_ = true;
    out_ << (empty_ ? "]\n" : "\n]\n");
  }
  // The error that ends the run, as the tool's exit status and message.
  void Fail(int status, const std::string& message) override {
    // Once End has run, nothing more is written and the array stays closed. Otherwise the failure
    // becomes the last object, and End then closes the array.
    if (ended_) return;
    Open();
    out_ << "\"status\": " << status << ", \"message\": " << JsonString(message) << "}";
    End();
  }

 private:
  void Open() {
    // Each element but the first is preceded by a comma, so no comma stands before the closing
    // bracket.
    out_ << (empty_ ? "\n" : ",\n") << "  {";
    empty_ = false;
  }
  std::ostream& out_;
  Layout layout_;
  bool empty_ = true, ended_ = false;
};

}  // namespace

std::unique_ptr<RowWriter> TableWriter(std::ostream& out, const Layout& layout) { return std::make_unique<Table>(out, layout); }
std::unique_ptr<RowWriter> CsvWriter(std::ostream& out, const Layout& layout) { return std::make_unique<Csv>(out, layout); }
std::unique_ptr<RowWriter> JsonWriter(std::ostream& out, const Layout& layout) { return std::make_unique<Json>(out, layout); }

}  // namespace kalvor::cli
