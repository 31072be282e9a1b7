// What every part of the kalvor tool shares: its exit codes and the error that ends a run.
#ifndef KALVOR_CLI_TOOL_HPP
#define KALVOR_CLI_TOOL_HPP

#include <stdexcept>
#include <string>

namespace kalvor::cli {

// Exit codes, as listed by --help.
enum ExitCode : int {
  kSuccess = 0,
  kFormulaRejected = 1,  // the library refused the formula, or it has no Windows-1252 form
  kEvaluationFailed = 2, // the value (or, for a range, every value) could not be computed
  kOutputFailed = 3,     // the plot file or standard output could not be written
  kUsage = 64,           // bad options or arguments (EX_USAGE)
  kNoInput = 66,         // an input file could not be read (EX_NOINPUT)
  kInternalFailure = 70, // anything unforeseen, such as exhausted memory (EX_SOFTWARE)
};

// Ends the run: main prints the message after "kalvor: " and exits with the code.
class ToolError : public std::runtime_error {
 public:
  ToolError(ExitCode code, const std::string& message) : std::runtime_error(message), code_(code) {}
  ExitCode code() const { return code_; }

 private:
  ExitCode code_;
};

// The library's error number with its German text, as the tool reports it (UTF-8).
std::string LibraryErrorText(int number);

}  // namespace kalvor::cli

#endif
