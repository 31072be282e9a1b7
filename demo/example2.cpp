// Example 2: two operands and one operator joined into a term and evaluated.
#include "example_dialog.hpp"
#include "examples.hpp"

namespace demo {
namespace {

// The result stands to the right of the "=" label, while messages go on a line below the edit row.
constexpr Place kResultLabel = {200, 34, 220, 16};
constexpr Place kMessageLine = {10, 70, 220, 16};

// Three edit boxes for A, the operator and B. Calculate joins them into one term for EvaluateTerm.
class Example2 final : public ExampleDialog {
 public:
  Example2()
      : ExampleDialog(2, " Beispiel-2: A op B = C ", {80, 90, 300, 185},
                      {{18, 125, 35, 25}, {83, 125, 80, 25}, {193, 125, 80, 25}},
                      {"Es kann hier ein einfacher mathematischer Term (A mittels",
                       "Operator verbunden mit B ergibt C) berechnet werden.",
                       "+ - * / ^ sind dabei die m\xF6glichen Operatoren. Die vorgegebenen",
                       "Werte lassen sich ver\xE4ndern. Syntaxfehler werden vom Parser",
                       "weitgehend selbstst\xE4ndig erkannt und angezeigt. Das",
                       "Berechnungsergebnis in diesem Beispiel wird gegebenenfalls",
                       "linksb\xFCndig auf 12 Stellen gek\xFCrzt."}) {}

 private:
  void Build() override {
    CreateStaticText(dialog(), "A", {50, 8, 20, 20});
    CreateStaticText(dialog(), "B", {140, 8, 20, 20});
    CreateStaticText(dialog(), "C", {230, 8, 20, 20});
    aField_ = CreateEditBox(dialog(), "124.335", {10, 33, 75, 20});
    // The default operator " +" starts with a blank, so the default term is "124.335 +75.665".
    operatorField_ = CreateEditBox(dialog(), " +", {86, 33, 22, 20});
    bField_ = CreateEditBox(dialog(), "75.665", {109, 33, 75, 20});
    CreateStaticText(dialog(), "=", {189, 34, 10, 20});
  }

  void Calculate() override {
    const std::string a = ControlText(aField_);
    const std::string op = ControlText(operatorField_);
    const std::string b = ControlText(bField_);
    // The three texts are joined with no separator between them. The message place is given twice,
    // as both the line to blank and the line for the syntax message.
    EvaluateTerm(dialog(), a + op + b,
                 {kResultLabel, kMessageLine, kMessageLine, "! Syntaxfehler im Term (A op. B) !"});
  }

  HWND aField_ = nullptr;
  HWND operatorField_ = nullptr;
  HWND bField_ = nullptr;
};

}  // namespace

void RunExample2() { Example2().Run(); }

}  // namespace demo
