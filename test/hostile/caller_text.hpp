// A caller's formula text in a heap block of exactly its own size, so that AddressSanitizer
// catches any read or write beyond it, with the one check every hostile call ends with: the
// library wrote into the text only as its interface allows.
#ifndef KALVOR_TEST_CALLER_TEXT_HPP
#define KALVOR_TEST_CALLER_TEXT_HPP

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace kalvor::test {

class CallerText {
 public:
  // `bytes` is the whole block, terminators and any bytes after them included.
  explicit CallerText(std::string_view bytes)
      : original_(bytes), size_(bytes.size()), block_(new char[bytes.size()]) {
    std::memcpy(block_.get(), bytes.data(), size_);
  }

  char* data() { return size_ ? block_.get() : nullptr; }
  std::string_view bytes() const { return {block_.get(), size_}; }

  // Accepted: not one byte changed. Rejected: every byte up to and including the first zero
  // byte is 0, and nothing after it changed.
  ::testing::AssertionResult WrittenOnlyAsAllowed(bool rejected) const {
    std::string expected = original_;
    if (rejected) {
      const std::size_t terminator = original_.find('\0');
      const std::size_t cleared = terminator == std::string::npos ? size_ : terminator + 1;
      std::memset(expected.data(), 0, cleared);
    }
    if (bytes() == expected) return ::testing::AssertionSuccess();
    const std::size_t at = std::mismatch(expected.begin(), expected.end(), block_.get()).first -
                           expected.begin();
    return ::testing::AssertionFailure()
           << (rejected ? "rejected" : "accepted") << " text of " << size_
           << " bytes differs from what the library may leave at byte " << at;
  }

 private:
  std::string original_;
  std::size_t size_;
  std::unique_ptr<char[]> block_;
};

}  // namespace kalvor::test

#endif
