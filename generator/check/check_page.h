// The check's printable report: one self-contained HTML page (no script, no outside
// file; prints on A4) with the body's name, the competence, the date and time, one
// section per check with its rows, and a last section with the payroll groups'
// totals side by side (FP beside the sums of AF).
// Every value is HTML-escaped; 8-bit database text is shown converted to UTF-8.
#pragma once

#include <filesystem>
#include <string>

#include "check/check_result.h"

namespace gen::check {

std::string checkPage(const CheckResult& result);

// Writes the page to file, replacing an old one only with the whole new page. Throws
// paths::PathError naming the file and the system's reason.
void writeCheckPage(const std::filesystem::path& file, const CheckResult& result);

// "&amp;", "&lt;", "&gt;", "&quot;", "&#39;" in place of the five special characters;
// the text is first made UTF-8 (Windows-1252 bytes converted).
std::string htmlText(std::string_view raw);

}  // namespace gen::check
