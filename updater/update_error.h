// The updater's own error: a failure that stops the update procedure where it happens
// and is shown in the program's standard error box (a version text that is not a
// number, a version file that cannot be read). The window stays open.
#pragma once

#include <stdexcept>
#include <string>

namespace updater {

class UpdateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace updater
