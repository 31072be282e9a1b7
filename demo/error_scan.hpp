// Examples 4 and 5 scan the same list of faulty formulas; they differ in how the error shows.
#pragma once

#include <string>
#include <string_view>

#include "example_dialog.hpp"

namespace demo {

class ErrorScanDialog : public ExampleDialog {
 protected:
  ErrorScanDialog(int number, std::string_view title,
                  std::initializer_list<std::string_view> infoPieces);

  // The list, its caption, and below them whatever the example adds.
  void Build() override;
  virtual void BuildBelowList() {}

  // The selected entry as a formula text of its own, which the library may blank.
  std::string SelectedFormula() const { return SelectedEntryText(list_); }

 private:
  HWND list_ = nullptr;
};

}  // namespace demo
