// The pattern every example dialog follows: build, wait, test, act, and close again.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "runtime.hpp"

namespace demo {

// The three push buttons that end every example dialog, in keyboard order.
struct ButtonRow {
  Place info, calculate, cancel;
};

class ExampleDialog {
 public:
  virtual ~ExampleDialog() = default;

  // Opens the dialog, runs its wait loop until Abbrechen or a close request, then closes it.
  void Run();

 protected:
  ExampleDialog(int number, std::string_view title, Place place, ButtonRow buttons,
                std::initializer_list<std::string_view> infoPieces);

  HWND dialog() const { return dialog_; }

  // Creates the example's own controls, before the three buttons.
  virtual void Build() = 0;
  // The example's own control, tested before the buttons; true when it handled the event.
  virtual bool HandleOwnControl() { return false; }
  // The calculation behind "&Berechnen".
  virtual void Calculate() = 0;

 private:
  void ShowInfo() const;

  int number_;
  std::string title_;
  Place place_;
  ButtonRow buttons_;
  std::string info_;
  HWND dialog_ = nullptr;
};

// Where a term example shows its outcome.
struct TermDisplay {
  Place result;                // the value, cut to 12 characters
  Place blankLine;             // fifty blanks that cover an earlier syntax error
  Place errorLine;             // the syntax error text
  std::string_view syntaxError;
};

// The calculation Examples 2 and 3 share: the term goes to slot 1 with the library's messages
// owned by `dialog`; a rejected term shows the syntax error line, an accepted one its value for
// X = 1 and a blank message line.
void EvaluateTerm(HWND dialog, std::string term, const TermDisplay& display);

// The expression list of Examples 3 to 5: its entries in order, the first one selected.
HWND CreateExpressionList(HWND dialog, std::initializer_list<std::string_view> entries);
std::string SelectedEntryText(HWND list);

}  // namespace demo
