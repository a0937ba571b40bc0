// The dataset as JSON Lines, for people and scripts that inspect accounting files: a
// first line with the fields, then one object per current row. Text is converted to
// UTF-8 (8-bit text taken as Windows-1252).
#pragma once

#include <ostream>
#include <string>

#include "accounting_files/cds_dataset.h"

namespace cds {

// {"fields":[{"name":..,"type":..,"size":..},...]} (with "subtype" when the field has one).
std::string jsonFieldsLine(const Dataset& dataset);

// One row as a JSON object keyed by field name: null for NULL, numbers as JSON numbers
// (a non-finite double as a string, a decimal as its text when a JSON number would not
// read back as the same digits), dates "YYYY-MM-DD", times "HH:MM:SS",
// date-times "YYYY-MM-DDTHH:MM:SS" (".mmm" added when the milliseconds are not zero),
// booleans, text as UTF-8, bytes as lowercase hex.
std::string jsonRowLine(const Dataset& dataset, const Row& row);

// The fields line and every row line, each ended by '\n'.
void writeJsonLines(std::ostream& out, const Dataset& dataset);

}  // namespace cds
