// Example 5: the faulty formulas scanned silently; the error number is fetched and shown.
#include <windows.h>

#include "error_scan.hpp"
#include "examples.hpp"
#include "library_calls.hpp"

namespace demo {
namespace {

class Example5 final : public ErrorScanDialog {
 public:
  Example5()
      : ErrorScanDialog(5, " Beispiel-5: Fehlerabfrage mit klv_GetErrNr ",
                        {"Hier wird der Fehlerscan bei unterdr\xFC" "ckter Messageausgabe",
                         "demonstriert. Die Fehlernummer wird mit klv_GetErrNr geliefert."}) {}

 private:
  void BuildBelowList() override { CreateStaticText(dialog(), "Fehler-Nr.", {55, 149, 70, 16}); }

  // Owner 0 keeps the library silent. A successful evaluation leaves the number as it was.
  void Calculate() override {
    std::string formula = SelectedFormula();
    if (SetFormRejected(formula, nullptr)) {
      errorNumber_ = GetErrNr();
    } else {
      double x = 1.0;
      CalcForm(x);
      if (x == 0.0) errorNumber_ = GetErrNr();
    }
    MessageBeep(0);
    CreateStaticText(dialog(), std::to_string(errorNumber_), {75, 170, 20, 16});
  }

  int errorNumber_ = 0;
};

}  // namespace

void RunExample5() { Example5().Run(); }

}  // namespace demo
