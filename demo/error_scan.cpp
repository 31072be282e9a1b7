#include "error_scan.hpp"

namespace demo {

ErrorScanDialog::ErrorScanDialog(int number, std::string_view title,
                                 std::initializer_list<std::string_view> infoPieces)
    : ExampleDialog(number, title, {80, 90, 300, 300},
                    {{18, 225, 35, 25}, {83, 225, 80, 25}, {193, 225, 80, 25}}, infoPieces) {}

// Each entry has one fault; the first is six blanks, the degree sign follows "45" in "sin45°".
void ErrorScanDialog::Build() {
  list_ = CreateExpressionList(
      dialog(), {"      ", "(1+2))", "(10-5*())", "(7-5)(1.4-0.2)", "1+2+@3", "sin(PiPi)", "24//6",
                 "555/0", "{0 ^ [-2]}", "sqrt(-9)", "log(-10.5)", "((2+3)!)*4!", "(-5.2!)",
                 "(165!)", "sin45\xB0", "arcsin(5)", "arcoth(1)"});
  CreateStaticText(dialog(), "ListBox", {55, 10, 50, 16});
  BuildBelowList();
}

}  // namespace demo
