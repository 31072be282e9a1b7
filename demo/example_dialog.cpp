/*
 * Base dialog behind the example dialogs, plus the helpers they share. Run creates the window,
 * lets the subclass add its controls with Build, then adds Info, Berechnen and Abbrechen after
 * them, so those three come last in Tab order. It then loops over WaitInput until a close request
 * or Abbrechen. During the loop, message mode 0 lets only clicks and selection changes end a wait.
 * Mode 1 is restored before the dialog is destroyed. EvaluateTerm, CreateExpressionList and
 * SelectedEntryText serve the term and list examples.
 */
#include "example_dialog.hpp"

#include "library_calls.hpp"
#include "text_number.hpp"

namespace demo {
namespace {

constexpr unsigned kInfoFlags = MB_ICONINFORMATION | MB_OK;  // 0x40
constexpr std::size_t kTermResultLength = 12;

// A blank goes only between collected text, so {"a", "b"} gives "a b", and an empty first piece
// adds no leading blank.
std::string JoinWithBlanks(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (std::string_view piece : pieces) {
    if (!text.empty()) text += ' ';
    text += piece;
  }
  return text;
}

}  // namespace

ExampleDialog::ExampleDialog(int number, std::string_view title, Place place, ButtonRow buttons,
                             std::initializer_list<std::string_view> infoPieces)
    : number_(number), title_(title), place_(place), buttons_(buttons),
      info_(JoinWithBlanks(infoPieces)) {}

void ExampleDialog::ShowInfo() const {
  // For number 5 the caption is " Info zum Beispiel-5 ", blank-padded like the dialog titles.
  const std::string caption = " Info zum Beispiel-" + std::to_string(number_) + " ";
  ShowMessageBox(info_, caption, kInfoFlags);
}

void ExampleDialog::Run() {
  dialog_ = CreateDialogWindow(title_, place_);
  Build();
  const HWND info = CreateButton(dialog_, "&Info", buttons_.info);
  const HWND calculate = CreateButton(dialog_, "&Berechnen", buttons_.calculate);
  const HWND cancel = CreateButton(dialog_, "&Abbrechen", buttons_.cancel);

  bool done = false;
  SetMessageMode(0);
  while (!done) {
    WaitInput();
    // The close test comes first, so a close box or Escape ends the loop even when the subclass
    // would also claim the event.
    if (EventCode() == kEventClose) {
      done = true;
    } else if (HandleOwnControl()) {
    } else if (Clicked(info)) {
      ShowInfo();
    } else if (Clicked(calculate)) {
      Calculate();
    } else if (Clicked(cancel)) {
      done = true;
    }
    // Each pass puts the dialog back in front, because calls such as SetFormRejected bring the
    // main window forward.
    BringToForeground(dialog_);
  }
  // Back in mode 1, every notification ends a wait again for the caller's own loop.
  SetMessageMode(1);
  DestroyWindowOf(dialog_);
  dialog_ = nullptr;
}

void EvaluateTerm(HWND dialog, std::string term, const TermDisplay& display) {
  if (SetFormRejected(term, dialog)) {
    CreateStaticText(dialog, display.syntaxError, display.errorLine);
    return;
  }
  // X = 1 goes in, and CalcForm writes the result back into the same variable.
  double x = 1.0;
  CalcForm(x);
  CreateStaticText(dialog, NumberToText(x, kTermResultLength), display.result);
  // The new blank label is stacked over any syntax error text left at that place by an earlier
  // run.
  CreateStaticText(dialog, std::string(50, ' '), display.blankLine);
}

HWND CreateExpressionList(HWND dialog, std::initializer_list<std::string_view> entries) {
  const HWND list = CreateListBox(dialog, {10, 28, 157, 115});
  for (std::string_view entry : entries) AddListEntry(list, entry);
  // Selects the first entry whose text starts with the first entry's text. The entries must not be
  // empty.
  SelectListEntry(list, *entries.begin());
  return list;
}

// With nothing selected, the index is LB_ERR and ListEntryText returns an empty string.
std::string SelectedEntryText(HWND list) { return ListEntryText(list, SelectedListIndex(list)); }

}  // namespace demo
