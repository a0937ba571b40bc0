// Internal: the Firebird client library's entry points. On Linux the programs link the
// client; on Windows it is loaded when first needed (fbclient.dll, found the way Windows
// finds libraries: the program's folder first), so that building for Windows needs only
// the client's headers and the offices install the client that matches their server.
#pragma once

#include <firebird/Interface.h>

namespace db::detail {

// The client's master interface (its one entry point, fb_get_master_interface). Throws
// db::Error naming the library when it cannot be loaded.
Firebird::IMaster* clientMaster();

// Ends the client's work at the end of the process (fb_shutdown): waits up to
// timeoutMs for the engine's threads. Does nothing when the client was never loaded.
void shutdownClient(unsigned timeoutMs);

}  // namespace db::detail
