// A range of values as a text table or as CSV.
#ifndef KALVOR_CLI_TABLE_HPP
#define KALVOR_CLI_TABLE_HPP

#include <ostream>
#include <span>

#include "kalvor.hpp"

namespace kalvor::cli {

// Two aligned columns, x and value; a failed point shows its error number and German text.
void WriteTable(std::ostream& out, std::span<const double> xs, const Results& results);

// A header line "x,value,error", then one row per point: the value is empty where the error
// number is not 0.
void WriteCsv(std::ostream& out, std::span<const double> xs, const Results& results);

}  // namespace kalvor::cli

#endif
