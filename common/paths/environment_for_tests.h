// For tests: sets (or, with nullopt, unsets) one environment variable for a scope and
// puts the old value back, on both platforms (Windows has no setenv/unsetenv; there an
// empty value removes the variable).
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace paths::testing {

inline void setEnvironmentVariable(const char* name, const std::optional<std::string>& value) {
#ifdef _WIN32
  _putenv_s(name, value ? value->c_str() : "");
#else
  value ? setenv(name, value->c_str(), 1) : unsetenv(name);
#endif
}

class EnvironmentVariable {
 public:
  EnvironmentVariable(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setEnvironmentVariable(name, value);
  }
  ~EnvironmentVariable() { setEnvironmentVariable(name_, old_); }
  EnvironmentVariable(const EnvironmentVariable&) = delete;
  EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace paths::testing
