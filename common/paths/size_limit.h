// A file-size limit (ulimit -f) is a fault of the machine like a full disk: a write
// past it must fail with an error the program reports (EFBIG, "File too large"), not
// end the program by the signal the system sends by default.
#pragma once

#include <csignal>

namespace paths {

// Called first thing in each program's main.
inline void reportWritesPastTheSizeLimit() {
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
}

}  // namespace paths
