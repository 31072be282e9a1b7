// Drives a fresh kalvor::Engine per input, with message mode through a presenter that checks
// what it is asked to show, and a second engine that must not notice anything.
#include <string>

#include "fuzz_session.hpp"
#include "kalvor.hpp"

namespace {

using kalvor::fuzz::Require;

constexpr std::string_view kCodeAlphabet =
    "0123456789.()-+*/^!\xB0\xA3" "abcdefghijklmnopqrstuvwxyz";

class EngineApi {
 public:
  EngineApi() {
    engine_.SetPresenter([this](kalvor::Window owner, kalvor::Window, std::string_view text,
                                std::string_view caption) {
      Require(owner != nullptr, "messages are shown only in message mode");
      Require(!text.empty() && caption == kalvor::MessageCaption(), "a message has its text");
      Require(++shown_ == 1, "at most one message between two clearings");
    });
  }

  // Only the low 16 bits count, as at the exports.
  void SetFDim(int32_t count) { engine_.SetFDim(Low16(count)); }
  void SetForm(int32_t index, char* text, int32_t length, bool messages) {
    shown_ = 0;
    engine_.SetForm(Low16(index), text, Low16(length), messages ? this : nullptr);
  }
  int32_t GetErrNr() {
    shown_ = 0;
    return engine_.GetErrNr();
  }
  void InsYZ(int32_t index, double* y, double* z) { engine_.InsYZ(Low16(index), y, z); }
  void CalcForm(int32_t index, double* x) { engine_.CalcForm(Low16(index), x); }

  // A freshly accepted formula code holds only the language's characters and lower-case letters
  // (removing a name from the check copy can join the pieces around it into another name, as in
  // "exsinhp", which leaves a "p" behind), and every postfix operator has its dummy operand.
  void Inspect(int32_t index) {
    const std::string code = engine_.FormulaCode(Low16(index));
    Require(!code.empty(), "an accepted formula has a code");
    Require(code.find_first_not_of(kCodeAlphabet) == std::string::npos, "the code has only its alphabet");
    if (code.size() < 2) return;
    for (std::size_t at = code.find_first_of("!\xB0"); at != std::string::npos;
         at = code.find_first_of("!\xB0", at + 1)) {
      Require(at + 1 < code.size() && code[at + 1] == '0', "a postfix operator has its dummy operand");
    }
  }

  // The engine keeps everything across moves.
  void Shake() {
    kalvor::Engine moved(std::move(engine_));
    engine_ = std::move(moved);
  }

 private:
  static int16_t Low16(int32_t value) { return static_cast<int16_t>(value); }

  kalvor::Engine engine_;
  int shown_ = 0;
};

double Bystander(kalvor::Engine& engine) {
  double x = 2;
  engine.CalcForm(1, &x);
  return x;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static kalvor::Engine bystander = [] {
    kalvor::Engine engine;
    char text[] = "x^10+1";
    engine.SetForm(1, text, -2, nullptr);
    return engine;
  }();
  EngineApi api;
  kalvor::fuzz::Run(api, data, size, /*slotsCreated=*/false, /*slotCount=*/0);
  Require(Bystander(bystander) == 1025 && bystander.GetErrNr() == 0, "engines share nothing");
  return 0;
}
