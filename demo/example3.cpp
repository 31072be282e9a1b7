// Example 3: sample expressions picked from a list, edited and evaluated.
#include "example_dialog.hpp"
#include "examples.hpp"

namespace demo {
namespace {

// The blank line and the message line share a corner; the message line is 30 wide more, so
// blanking leaves the end of a longer message standing.
constexpr Place kExpressionField = {10, 167, 140, 20};
constexpr Place kResultLabel = {180, 170, 120, 16};
constexpr Place kBlankLine = {10, 196, 220, 16};
constexpr Place kMessageLine = {10, 196, 250, 16};

// A list of sample expressions feeds an edit box; Calculate evaluates whatever the edit box holds,
// so a picked entry can be changed first.
class Example3 final : public ExampleDialog {
 public:
  Example3()
      : ExampleDialog(3, " Beispiel-3: diverse mathematische Ausdr\xFC" "cke ", {80, 90, 300, 300},
                      {{18, 225, 35, 25}, {83, 225, 80, 25}, {193, 225, 80, 25}},
                      {"Hier wird die Funktionalit\xE4t des Parsers mittels einer Vielzahl",
                       "verschiedener mathematischer Ausdr\xFC" "cke aufgezeigt. Der angew\xE4hlte ",
                       "Term l\xE4\xDFt sich in der Editbox beliebig ver\xE4ndern."}) {}

 private:
  void Build() override {
    // The list is built before the edit box, so in keyboard order it comes first.
    list_ = CreateExpressionList(dialog(), {"log(2.5)-sqrt(6)", "logb2(2)+e^(3/4)",
                                            "logb10(3) - tan(180\xB0)", "arcsin(0.5) / cosh(Pi)",
                                            "arsinh(2)-arcoth(2)", "exp(log(3))*sqrt(9)",
                                            "expb2(1)-4^(0.5)-Pi/2", "10*expb10(0.2)",
                                            "exp(log(e))", "((2+3)!)+4*(5!)"});
    CreateStaticText(dialog(), "ListBox", {55, 10, 50, 16});
    CreateStaticText(dialog(), "EditBox", {55, 149, 50, 16});
    CreateStaticText(dialog(), "Ergebnis", {200, 149, 60, 16});
    expressionField_ = CreateEditBox(dialog(), "", kExpressionField);
  }

  // A picked entry replaces the expression field; the new field comes last in keyboard order.
  bool HandleOwnControl() override {
    // Only a click on the list is handled here. Returning false leaves every other control to
    // other handling.
    if (!Clicked(list_)) return false;
    formula_ = SelectedEntryText(list_);
    // The old edit box is destroyed before the new one takes the same place, so only one field
    // holds the formula.
    DestroyWindowOf(expressionField_);
    expressionField_ = CreateEditBox(dialog(), formula_, kExpressionField);
    return true;
  }

  void Calculate() override {
    // The field is read again at each calculation, so edits made after picking an entry count.
    formula_ = ControlText(expressionField_);
    // An empty field evaluates nothing and writes no message.
    if (formula_.empty()) return;
    EvaluateTerm(dialog(), formula_,
                 {kResultLabel, kBlankLine, kMessageLine, "! Syntaxfehler im math. Ausdruck !"});
  }

  HWND list_ = nullptr;
  HWND expressionField_ = nullptr;
  std::string formula_;
};

}  // namespace

void RunExample3() { Example3().Run(); }

}  // namespace demo
