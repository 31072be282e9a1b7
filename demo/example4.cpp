// Example 4: the faulty formulas scanned with the library's own message boxes.
#include "error_scan.hpp"
#include "examples.hpp"
#include "library_calls.hpp"

namespace demo {
namespace {

class Example4 final : public ErrorScanDialog {
 public:
  Example4()
      : ErrorScanDialog(4, " Beispiel-4: Fehlerscan und Fehlermeldungen ",
                        {"Hier sind in den mathematischen Ausdr\xFC" "cken Fehler eingebaut, um",
                         "zu veranschaulichen, wie der Parser diese erkennt und anzeigt."}) {}

 private:
  // The library reports the fault itself, in a box owned by the dialog.
  void Calculate() override {
    std::string formula = SelectedFormula();
    if (SetFormRejected(formula, dialog())) return;
    double x = 1.0;
    CalcForm(x);
  }
};

}  // namespace

void RunExample4() { Example4().Run(); }

}  // namespace demo
