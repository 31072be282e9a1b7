// The reference's error table and the library's catalogue must not drift apart, and the help file
// built from the reference must hold its texts as Windows-1252 bytes, the way the viewer reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "kalvor.hpp"

namespace {

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// Halibut escapes these three characters in running text.
std::string Unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

// Each error is one line of the reference: \dt \s{NUMBER}: \q{TEXT}
std::multimap<int, std::string> DocumentedErrors(const std::string& source) {
  static const std::regex entry(R"(^\\dt \\s\{(\d+)\}: \\q\{((?:[^\\}]|\\.)*)\}\s*$)");
  std::multimap<int, std::string> errors;
  std::istringstream lines(source);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_match(line, m, entry)) errors.emplace(std::stoi(m[1]), Unescape(m[2].str()));
  }
  return errors;
}

TEST(HelpText, ErrorTableListsExactlyTheCatalogue) {
  const auto documented = DocumentedErrors(ReadFile(KALVOR_HELP_SOURCE));
  ASSERT_FALSE(documented.empty()) << "no error entries found in " << KALVOR_HELP_SOURCE;
  int listed = 0;
  for (int number = 0; number < 1000; ++number) {
    const std::string expected = kalvor::ErrorTextUtf8(number);
    const auto [first, last] = documented.equal_range(number);
    const auto count = std::distance(first, last);
    if (expected.empty()) {
      EXPECT_EQ(count, 0) << "error " << number << " is documented but not in the catalogue";
      continue;
    }
    ++listed;
    ASSERT_EQ(count, 1) << "error " << number << " must be documented once";
    EXPECT_EQ(first->second, expected) << "error " << number;
  }
  EXPECT_EQ(listed, 22);
}

// Unicode code points of the bytes 0x80 to 0x9F in Windows-1252 (0 where the byte is unused).
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

bool InWindows1252(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return true;
  for (char32_t mapped : kCp1252High) {
    if (mapped != 0 && mapped == c) return true;
  }
  return false;
}

// Decodes one UTF-8 sequence at `text[i]` and advances `i`; 0xFFFFFFFF for a malformed one.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i++]);
  const int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (extra < 0 || i + static_cast<std::size_t>(extra) > text.size()) return 0xFFFFFFFF;
  char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
  return c;
}

void ExpectWindows1252Only(const std::string& source) {
  static const std::regex escape(R"(\\u([0-9A-Fa-f]{1,6}))");
  std::istringstream lines(source);
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    if (line.rfind("\\cfg{", 0) == 0) continue;  // configuration may name fallbacks
    for (std::size_t i = 0; i < line.size();) {
      const char32_t c = NextCodePoint(line, i);
      EXPECT_TRUE(InWindows1252(c)) << "line " << number << ": U+" << std::hex
                                    << static_cast<std::uint32_t>(c);
    }
    for (std::sregex_iterator it(line.begin(), line.end(), escape), end; it != end; ++it) {
      const auto c = static_cast<char32_t>(std::stoul((*it)[1], nullptr, 16));
      EXPECT_TRUE(InWindows1252(c)) << "line " << number << ": " << (*it)[0];
    }
  }
}

// The help file is Windows-1252 only; halibut silently drops every other character from it (the
// reference and the tool's chapter, which it is built from).
TEST(HelpText, EveryCharacterExistsInWindows1252) {
  for (const char* path : {KALVOR_HELP_SOURCE, KALVOR_HELP_TOOL_SOURCE}) {
    SCOPED_TRACE(path);
    ExpectWindows1252Only(ReadFile(path));
  }
}

// The parts of a WinHelp file this test reads: the internal file directory and the topic text.
class WinHelpFile {
 public:
  explicit WinHelpFile(std::string bytes) : bytes_(std::move(bytes)) {}

  bool HasMagic() const { return bytes_.size() >= 16 && U32(0) == 0x00035F3F; }

  // Offset of an internal file's data (behind its 9-byte header), or 0 if there is none.
  std::size_t InternalFile(std::string_view name) const {
    const std::size_t tree = U32(4) + 9;
    if (U16(tree) != 0x293B) return 0;
    const std::size_t pageSize = U16(tree + 4);
    const std::size_t pages = tree + 38;
    std::size_t page = U16(tree + 26);  // root page
    for (int level = U16(tree + 32); level > 1; --level) page = U16(pages + page * pageSize + 4);
    for (;;) {  // leaf pages: names with their file offsets
      const std::size_t start = pages + page * pageSize;
      std::size_t at = start + 8;
      for (int entry = U16(start + 2); entry > 0; --entry) {
        const std::size_t end = bytes_.find('\0', at);
        if (std::string_view(bytes_).substr(at, end - at) == name) return U32(end + 1) + 9;
        at = end + 5;
      }
      const auto next = static_cast<int16_t>(U16(start + 6));
      if (next < 0) return 0;
      page = static_cast<std::size_t>(next);
    }
  }

  // |SYSTEM flags 0 (with a minor version above 16): topic blocks of 4096 bytes, uncompressed.
  bool TopicsUncompressed() const {
    const std::size_t system = InternalFile("|SYSTEM");
    return system != 0 && U16(system) == 0x036C && U16(system + 2) > 16 && U16(system + 10) == 0;
  }

  // The topic text with the 12-byte header of every block taken out.
  std::string TopicStream() const {
    const std::size_t topic = InternalFile("|TOPIC");
    const std::size_t size = U32(topic - 9 + 4);  // used space, without the header
    std::string stream;
    for (std::size_t block = 0; block < size; block += 4096) {
      stream.append(bytes_, topic + block + 12, std::min<std::size_t>(4096, size - block) - 12);
    }
    return stream;
  }

 private:
  std::uint32_t U16(std::size_t at) const { return Byte(at) | Byte(at + 1) << 8; }
  std::uint32_t U32(std::size_t at) const { return U16(at) | U16(at + 2) << 16; }
  std::uint32_t Byte(std::size_t at) const {
    return at < bytes_.size() ? static_cast<unsigned char>(bytes_[at]) : 0;
  }

  std::string bytes_;
};

TEST(HelpFile, IsAWinHelpFileWithUncompressedTopics) {
  const WinHelpFile help(ReadFile(KALVOR_HELP_FILE));
  ASSERT_TRUE(help.HasMagic()) << KALVOR_HELP_FILE;
  EXPECT_NE(help.InternalFile("|TOPIC"), 0u);
  EXPECT_TRUE(help.TopicsUncompressed());
}

// Every catalogue text, byte for byte in Windows-1252, between the German quotes „ and “.
TEST(HelpFile, ShowsEveryErrorTextInWindows1252) {
  const WinHelpFile help(ReadFile(KALVOR_HELP_FILE));
  ASSERT_TRUE(help.HasMagic() && help.TopicsUncompressed());
  const std::string topics = help.TopicStream();
  for (int number = 0; number < 1000; ++number) {
    const std::string_view text = kalvor::ErrorText(number, kalvor::Encoding::kWindows1252);
    if (text.empty()) continue;
    std::string quoted(1, '\x84');
    quoted.append(text).push_back('\x93');
    EXPECT_NE(topics.find(quoted), std::string::npos) << "error " << number;
  }
}

}  // namespace
