// Example 1: a formula in X, Y and Z, stored, given Y and Z, and evaluated for X.
#include "example_dialog.hpp"
#include "examples.hpp"
#include "library_calls.hpp"
#include "text_number.hpp"

namespace demo {
namespace {

// The result and the syntax message sit on the row of the "U =" label, two pixels apart.
constexpr Place kResultLabel = {71, 108, 220, 16};
constexpr Place kMessageLine = {73, 108, 220, 16};

// Four edit boxes hold the formula and the values of X, Y and Z. Calculate stores the formula,
// then sets Y and Z, then evaluates at X.
class Example1 final : public ExampleDialog {
 public:
  Example1()
      : ExampleDialog(1, " Beispiel-1: U = F(X,Y,Z) ", {80, 90, 315, 210},
                      {{21, 150, 35, 25}, {91, 150, 80, 25}, {206, 150, 80, 25}},
                      {"Es k\xF6nnen hier Funktionsterme der Form U = F(X,Y,Z) berechnet",
                       "werden. Ein Funktionsterm und ein Wert f\xFCr X, Y und Z sind",
                       "bereits vorgegeben. Die Vorgaben lassen sich f\xFCr eine erneute",
                       "Berechnung editieren bzw. ver\xE4ndern. Syntaxfehler werden vom",
                       "Parser weitgehend selbstst\xE4ndig erkannt und angezeigt."}) {}

 private:
  void Build() override {
    CreateStaticText(dialog(), "F(X,Y,Z)", {10, 8, 60, 16});
    CreateStaticText(dialog(), "X", {10, 33, 60, 16});
    CreateStaticText(dialog(), "Y", {10, 58, 60, 16});
    CreateStaticText(dialog(), "Z", {10, 83, 60, 16});
    CreateStaticText(dialog(), "U        =", {10, 108, 60, 16});
    // The field starts with a formula using all three variables, so the defaults 180, 3.15 and 16
    // give a result on the first click.
    formulaField_ = CreateEditBox(dialog(), "SIN((X/2)\xB0) + Pi * Y ^ 2 + SQRT(Z)", {70, 5, 220, 20});
    xField_ = CreateEditBox(dialog(), "180", {70, 30, 220, 20});
    yField_ = CreateEditBox(dialog(), "3.15", {70, 55, 220, 20});
    zField_ = CreateEditBox(dialog(), "16", {70, 80, 220, 20});
  }

  // All four fields are read before anything is stored, so the values come from the same moment.
  void Calculate() override {
    std::string formula = ControlText(formulaField_);
    const std::string xText = ControlText(xField_);
    const std::string yText = ControlText(yField_);
    const std::string zText = ControlText(zField_);
    // The order matters: the formula must be accepted before InsYZ and CalcForm act on it. A
    // rejected formula stops here with the message, and Y, Z and X are then never used.
    if (SetFormRejected(formula, dialog())) {
      CreateStaticText(dialog(), "! Syntaxfehler im F(X,Y,Z)-Term !", kMessageLine);
      return;
    }
    double y = TextToNumber(yText);
    double z = TextToNumber(zText);
    InsYZ(y, z);
    double x = TextToNumber(xText);
    // CalcForm receives x, and x after the call is the value shown as U.
    CalcForm(x);
    CreateStaticText(dialog(), NumberToText(x), kResultLabel);
  }

  HWND formulaField_ = nullptr;
  HWND xField_ = nullptr;
  HWND yField_ = nullptr;
  HWND zField_ = nullptr;
};

}  // namespace

void RunExample1() { Example1().Run(); }

}  // namespace demo
