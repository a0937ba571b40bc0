// Fuzz target: the release marker and the regional date it carries. Any content gives
// four values without an error; a date and time it accepts is a real one, and written
// back in the same regional form it reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/fuzz_check.h"
#include "updater/release_marker.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content = fuzz::bytesOf(data, size);
  const updater::ReleaseValues values = updater::parseReleaseMarker(content);
  for (const std::string* v : {&values.value1, &values.value2, &values.value3, &values.value4})
    FUZZ_CHECK(v->find_first_of("\r\n") == std::string::npos);
  const int currentYear = 2025;
  const auto date = updater::parseRegionalDateTime(values.value2, currentYear);
  if (!date) return 0;
  // Only the regional form's own characters: digits, '/', ':' and blanks.
  for (char c : values.value2)
    FUZZ_CHECK((c >= '0' && c <= '9') || c == '/' || c == ':' || static_cast<unsigned char>(c) <= 32);
  FUZZ_CHECK(db::DateTime::isValidDate(date->year, date->month, date->day));
  FUZZ_CHECK(date->hour >= 0 && date->hour <= 23 && date->minute >= 0 && date->minute <= 59 && date->second >= 0 &&
             date->second <= 59);
  char again[64];
  std::snprintf(again, sizeof again, "%02d/%02d/%04d %02d:%02d:%02d", date->day, date->month, date->year, date->hour,
                date->minute, date->second);
  const auto reread = updater::parseRegionalDateTime(again, currentYear);
  FUZZ_CHECK(reread.has_value());
  FUZZ_CHECK(reread->year == date->year && reread->month == date->month && reread->day == date->day);
  FUZZ_CHECK(reread->hour == date->hour && reread->minute == date->minute && reread->second == date->second);
  return 0;
}
