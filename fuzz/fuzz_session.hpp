// One fuzzing session: turns the input bytes into a sequence of library calls and checks, after
// each, what the interface promises. A broken promise aborts, so libFuzzer keeps the input.
//
// Input layout:
//
//   texts [ "\xFF\xFF" script ]
//
// The texts are separated by single 0xFF bytes. Without a script every text is stored, given Y
// and Z and evaluated in a fixed way, so that a plain formula file is a useful seed. A script is
// a sequence of operations, each an operation byte followed by its arguments; reading past the
// end yields zero bytes.
#ifndef KALVOR_FUZZ_SESSION_HPP
#define KALVOR_FUZZ_SESSION_HPP

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kalvor.hpp"

#if defined(__x86_64__) || defined(__i386__)
#  include <xmmintrin.h>
#endif

namespace kalvor::fuzz {

[[noreturn]] inline void Broken(const char* promise) {
  std::fprintf(stderr, "broken promise: %s\n", promise);
  std::abort();
}

inline void Require(bool holds, const char* promise) {
  if (!holds) Broken(promise);
}

// Compared by bits only: a signalling NaN in an ordinary comparison would trap while the host
// runs with unmasked exceptions.
inline bool SameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}
inline bool IsPositiveZero(double value) { return SameBits(value, 0.0); }

inline bool IsKnownError(int32_t number) { return number == 0 || !ErrorText(number).empty(); }

class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  bool AtEnd() const { return at_ >= size_; }

  template <class T>
  T Raw() {
    std::uint8_t bytes[sizeof(T)];
    for (std::uint8_t& b : bytes) b = Byte();
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
  }

  // Mostly a slot number near the valid range; sometimes any 32-bit value.
  int32_t Index() {
    const std::uint8_t b = Byte();
    return b < 0xF0 ? b % 12 - 2 : Raw<int32_t>();
  }

  double Value() {
    static const double kValues[] = {
        0.0, -0.0, 1.0, -1.0, 0.5, 1e15, 9.9999999999999996, 1e300, -1e300,
        std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::min(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::signaling_NaN()};
    const std::uint8_t b = Byte();
    return b < 0xF0 ? kValues[b % 16] : Raw<double>();
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

struct ControlWords {
  std::uint16_t x87 = 0;
  std::uint32_t mxcsr = 0;
  bool operator==(const ControlWords&) const = default;
};

inline ControlWords ReadControlWords() {
  ControlWords words;
#if defined(__x86_64__) || defined(__i386__)
  __asm__ volatile("fnstcw %0" : "=m"(words.x87));
  words.mxcsr = _mm_getcsr() & ~0x3Fu;  // without the sticky exception flags
#endif
  return words;
}

// The host's floating-point settings: normally all exceptions masked; a script may unmask
// overflow, division by zero and invalid operation, as some hosts run.
class HostFloatingPoint {
 public:
  ~HostFloatingPoint() { Mask(); }
  void Toggle() { unmasked_ ? Mask() : Unmask(); }
  // Every call must leave the host's settings as they were, and no flag of an unmasked exception
  // behind (the x87 unit would trap on the host's next instruction).
  void Check(const ControlWords& before, const char* call) const {
    const ControlWords after = ReadControlWords();
    if (after != before) {
      std::fprintf(stderr, "%s: x87 %04x -> %04x, MXCSR %08x -> %08x\n", call, before.x87, after.x87,
                   before.mxcsr, after.mxcsr);
      Broken("the host's floating-point control words are kept");
    }
    if (unmasked_) Require(std::fetestexcept(kTrapping) == 0, "no exception flag left pending");
  }

 private:
  static constexpr int kTrapping = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;
  // Where the processor has no floating-point traps (most arm64 processors, qemu), nothing is
  // unmasked and the flags may stay as with a masked host.
  void Unmask() {
    std::feclearexcept(FE_ALL_EXCEPT);
    unmasked_ = feenableexcept(kTrapping) != -1;
  }
  void Mask() {
    fedisableexcept(kTrapping);
    std::feclearexcept(FE_ALL_EXCEPT);
    unmasked_ = false;
  }
  bool unmasked_ = false;
};

// A caller's text in a block of exactly its size, so that AddressSanitizer sees any access beyond.
class CallerText {
 public:
  explicit CallerText(std::string_view bytes) : original_(bytes), block_(new char[bytes.size() + 1]) {
    std::memcpy(block_.get(), bytes.data(), bytes.size());
    block_[bytes.size()] = '\0';
    size_ = bytes.size() + 1;
  }
  char* data() { return block_.get(); }

  bool Unchanged() const { return std::memcmp(block_.get(), original_.data(), size_ - 1) == 0; }
  // Rejected: zero up to and including the first zero byte, and nothing after it changed.
  bool Cleared() const {
    const std::size_t end = std::strlen(original_.c_str()) + 1;
    for (std::size_t i = 0; i < end; ++i) {
      if (block_[i] != 0) return false;
    }
    return std::memcmp(block_.get() + end, original_.data() + end, size_ - end) == 0;
  }

 private:
  std::string original_;
  std::unique_ptr<char[]> block_;
  std::size_t size_;
};

// Api: SetFDim, SetForm, GetErrNr, InsYZ and CalcForm with the exports' argument types (SetForm
// takes a flag for message mode instead of a window), Inspect(index) for checks of a freshly
// stored formula and Shake() for anything else an api can vary; both may do nothing.
template <class Api>
class Session {
 public:
  // `slotsCreated`: the library already has its slot table, of `slotCount` slots.
  Session(Api& api, std::vector<std::string> texts, bool slotsCreated, int16_t slotCount)
      : api_(api), texts_(std::move(texts)), slotsCreated_(slotsCreated), slotCount_(slotCount) {}

  void RunDefault() {
    static constexpr double kXs[] = {1.5, -2.0, 0.0, 1e300};
    for (std::size_t i = 0; i < texts_.size(); ++i) {
      const int32_t length = static_cast<int32_t>(std::min<std::size_t>(texts_[i].size(), 32767));
      for (const int32_t form : {-2, length, -1}) {
        SetForm(1, i, form, form == length, /*checked=*/true);
        InsYZ(1, 2.0, -3.0, true);
        for (const double x : kXs) CalcForm(1, x, true);
      }
    }
  }

  void RunScript(ByteReader& script) {
    for (int steps = 0; !script.AtEnd() && steps < 256; ++steps) {
      const std::uint8_t op = script.Byte();
      const bool checked = op & 0x80;
      const bool messages = op & 0x40;
      switch (op % 8) {
        case 0: SetFDim(script); break;
        case 1: {
          const int32_t index = script.Index();
          const std::uint8_t pick = script.Byte();
          SetForm(index, pick, Length(script), messages, checked);
          break;
        }
        case 2: GetErrNr(); break;
        case 3: {
          const int32_t index = script.Index();
          const double y = script.Value();
          InsYZ(index, y, script.Value(), checked);
          break;
        }
        case 4: {
          const int32_t index = script.Index();
          CalcForm(index, script.Value(), checked);
          break;
        }
        case 5: NullAddresses(script.Index()); break;
        case 6: host_.Toggle(); break;
        case 7: api_.Shake(); break;
      }
    }
  }

 private:
  static int32_t Length(ByteReader& script) {
    switch (script.Byte() % 8) {
      case 0: return -2;
      case 1: return -1;
      case 2: return 32767;
      case 3: return -32768;
      case 4: return 0;
      case 5: return script.Raw<int16_t>();
      case 6: return script.Raw<int32_t>();
      default: return script.Byte();
    }
  }

  void SetFDim(ByteReader& script) {
    const std::uint8_t b = script.Byte();
    const int32_t count = b < 0xF0 ? b % 12 - 2 : script.Raw<int32_t>();
    const ControlWords before = ReadControlWords();
    api_.SetFDim(count);
    host_.Check(before, "SetFDim");
    slotsCreated_ = true;
    slotCount_ = static_cast<int16_t>(count);
  }

  // Texts are picked by number; 0xFF passes a null address. In the counted form (length -1) the
  // text's first byte is its count, so it may point past the terminator.
  void SetForm(int32_t index, std::size_t pick, int32_t length, bool messages, bool checked) {
    const ControlWords before = ReadControlWords();
    if (!slotsCreated_) {
      slotsCreated_ = true;
      slotCount_ = 1;
    }
    if (pick == 0xFF) {
      api_.SetForm(index, nullptr, length, messages);
      host_.Check(before, "SetForm");
      Require(api_.GetErrNr() != 0, "a null text is rejected");
      return;
    }
    CallerText text(texts_[pick % texts_.size()]);
    api_.SetForm(index, text.data(), length, messages);
    host_.Check(before, "SetForm");
    Require(text.Unchanged() || text.Cleared(), "the text is kept or cleared to its terminator");
    if (!checked) return;
    const int32_t error = api_.GetErrNr();
    Require(IsKnownError(error), "only catalogue numbers are reported");
    Require(error == 0 ? text.Unchanged() : text.Cleared(), "a rejected text, and only that, is cleared");
    if (!ValidIndex(index)) Require(error == 82, "a slot outside the table is error 82");
    if (error == 0) api_.Inspect(index);
  }

  void GetErrNr() {
    Require(IsKnownError(api_.GetErrNr()), "only catalogue numbers are reported");
    Require(api_.GetErrNr() == 0, "reading the error clears it");
  }

  void InsYZ(int32_t index, double y, double z, bool checked) {
    const double givenY = y, givenZ = z;
    if (checked) api_.GetErrNr();
    const ControlWords before = ReadControlWords();
    api_.InsYZ(index, &y, &z);
    host_.Check(before, "InsYZ");
    if (ValidIndex(index)) {
      Require(SameBits(y, givenY) && SameBits(z, givenZ), "Y and Z are only read");
    } else {
      Require(IsPositiveZero(y) && IsPositiveZero(z), "Y and Z become 0.0 on an index error");
    }
    if (checked) {
      const int32_t error = api_.GetErrNr();
      Require(error == (ValidIndex(index) ? 0 : 82), "inserting values fails only on the index");
    }
  }

  void CalcForm(int32_t index, double x, bool checked) {
    if (checked) api_.GetErrNr();
    const ControlWords before = ReadControlWords();
    api_.CalcForm(index, &x);
    host_.Check(before, "CalcForm");
    if (!ValidIndex(index)) Require(IsPositiveZero(x), "X becomes 0.0 on an index error");
    if (!checked) return;
    const int32_t error = api_.GetErrNr();
    Require(IsKnownError(error), "only catalogue numbers are reported");
    if (!ValidIndex(index)) Require(error == 82, "a slot outside the table is error 82");
    if (error != 0) Require(IsPositiveZero(x), "a failed evaluation delivers 0.0");
  }

  void NullAddresses(int32_t index) {
    const ControlWords before = ReadControlWords();
    api_.InsYZ(index, nullptr, nullptr);
    api_.CalcForm(index, nullptr);
    host_.Check(before, "null addresses");
  }

  // Only the low 16 bits of an index count.
  bool ValidIndex(int32_t index) const {
    const auto slot = static_cast<int16_t>(index);
    return slot >= 1 && slot <= slotCount_;
  }

  Api& api_;
  std::vector<std::string> texts_;
  bool slotsCreated_;
  int16_t slotCount_;  // as the library keeps it; the first SetForm without a table makes one
  HostFloatingPoint host_;
};

// Splits the input into its texts and its script.
struct Input {
  std::vector<std::string> texts;
  const std::uint8_t* script = nullptr;
  std::size_t scriptSize = 0;

  Input(const std::uint8_t* data, std::size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const std::size_t mark = all.find("\xFF\xFF");
    std::string_view textPart = all.substr(0, mark);
    if (mark != std::string_view::npos) {
      script = data + mark + 2;
      scriptSize = size - mark - 2;
    }
    for (;;) {
      const std::size_t separator = textPart.find('\xFF');
      texts.emplace_back(textPart.substr(0, separator));
      if (separator == std::string_view::npos || texts.size() == 16) break;
      textPart.remove_prefix(separator + 1);
    }
  }
};

template <class Api>
void Run(Api& api, const std::uint8_t* data, std::size_t size, bool slotsCreated, int16_t slotCount) {
  Input input(data, size);
  Session<Api> session(api, std::move(input.texts), slotsCreated, slotCount);
  if (input.script == nullptr) {
    session.RunDefault();
  } else {
    ByteReader script(input.script, input.scriptSize);
    session.RunScript(script);
  }
}

}  // namespace kalvor::fuzz

#endif
