// kalvor translate: a formula in a standard notation, with the meaning the library gives it.
#ifndef KALVOR_CLI_TRANSLATE_HPP
#define KALVOR_CLI_TRANSLATE_HPP

namespace kalvor::cli {

// kalvor translate --to latex|python|c|spreadsheet FORMULA...; argv[1] is "translate".
int RunTranslate(int argc, char** argv);

}  // namespace kalvor::cli

#endif
