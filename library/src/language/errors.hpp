// The error numbers the library reports, with their German texts (language/errors.cpp).
#ifndef KALVOR_ERRORS_HPP
#define KALVOR_ERRORS_HPP

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace kalvor::detail {

enum Error : std::int16_t {
  kNoError = 0,
  kEmptyFormula = 2,
  kBracketCount = 4,
  kEmptyBrackets = 5,
  kAdjacentBrackets = 6,
  kFactorialPlacement = 8,
  kDegreePlacement = 9,
  kInadmissibleChar = 12,
  kDoubledSymbol = 14,
  kDivisionByZero = 22,
  kFactorialDomain = 24,
  kFactorialTooLarge = 26,
  kZeroPower = 27,
  kNegativeRoot = 28,
  kLogarithmDomain = 30,
  kArcSineDomain = 32,
  kArcCosineDomain = 34,
  kAreaCosineDomain = 36,
  kAreaTangentDomain = 38,
  kAreaCotangentDomain = 40,
  kUndefinedFailure = 52,
  kSyntax = 62,
  kBadIndex = 82,
};

// German texts as Windows-1252 bytes (0xE4 is "ä", 0xDC is "Ü").
inline constexpr std::array<std::pair<Error, std::string_view>, 22> kCatalogue{{
    {kEmptyFormula, "kein verwertbarer mathematischer Ausdruck"},
    {kBracketCount, "Anzahl linker/rechter Klammern ungleich"},
    {kEmptyBrackets, "Term zwischen Klammern fehlt: ...()..."},
    {kAdjacentBrackets, "Operator zwischen Klammern fehlt: ...)(..."},
    {kFactorialPlacement, "Fakult\xE4t: keine Zahl angegeben oder Einklammerung fehlt"},
    {kDegreePlacement, "Grad: keine Zahl angegeben oder Einklammerung fehlt"},
    {kInadmissibleChar, "Verwendung unzul\xE4ssiger Zeichen"},
    {kDoubledSymbol, "Zahl ohne Operator oder Operator ohne Zahl"},
    {kDivisionByZero, "Division: (x / 0)"},
    {kFactorialDomain, "Fakult\xE4t: (x < 0) oder x nicht ganzzahlig"},
    {kFactorialTooLarge, "Fakult\xE4t: (x > 150) = Gefahr \xDC" "berlauffehler"},
    {kZeroPower, "Potenz: (0 ^ x) mit x <= 0"},
    {kNegativeRoot, "Wurzel: (-x)"},
    {kLogarithmDomain, "Logarithmus: (x <= 0)"},
    {kArcSineDomain, "ArcusSinus: (|x| > 1)"},
    {kArcCosineDomain, "ArcusCosinus: (|x| > 1)"},
    {kAreaCosineDomain, "AreaCosinus: (x < 1)"},
    {kAreaTangentDomain, "AreaTangens: (|x| => 1)"},
    {kAreaCotangentDomain, "AreaCotangens: (|x| <= 1)"},
    {kUndefinedFailure, "undefinierter Berechnungs-Fehler"},
    {kSyntax, "fehlerhafte Syntax"},
    {kBadIndex, "Index unzul\xE4ssig"},
}};

// Message boxes show at most this many bytes of a text or caption.
inline constexpr std::size_t kMaxMessage = 254;

// Windows-1252 text of the catalogue (Latin-1 characters only) as UTF-8.
std::string Latin1ToUtf8(std::string_view text);

}  // namespace kalvor::detail

#endif
