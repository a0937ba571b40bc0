/*
 * Gets the database client's master interface and its shutdown entry. On Windows, fbclient.dll is
 * loaded once, the first time it is needed, and both functions are looked up by name. Elsewhere
 * the linked client is called directly. shutdownClient only asks for a module that is already
 * loaded, so it never loads the library just to end it.
 */
#include "fb/client_library.h"

#include <ibase.h>

#include "fb/error.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace db::detail {

#ifdef _WIN32

namespace {

constexpr const wchar_t* kLibrary = L"fbclient.dll";

using MasterEntry = Firebird::IMaster*(ISC_EXPORT*)();
using ShutdownEntry = int(ISC_EXPORT*)(unsigned, int);

// The library stays loaded for the whole process (the client keeps threads of its own).
HMODULE library(bool load) {
  // Kept for the whole process. library(false) returns null until a call with load true succeeds.
  // A failed load leaves it null, so the next clientMaster() tries the load again.
  static HMODULE module = nullptr;
  if (module == nullptr && load) {
    module = LoadLibraryW(kLibrary);
    if (module == nullptr)
      throw Error("não foi possível carregar o cliente do banco de dados / cannot load the database client "
                  "fbclient.dll (Windows error " + std::to_string(GetLastError()) + ")");
  }
  return module;
}

template <class Entry>
Entry entry(HMODULE module, const char* name) {
  // A missing entry point throws db::Error naming the function, so an incompatible fbclient.dll
  // fails with a readable message.
  FARPROC address = GetProcAddress(module, name);
  if (address == nullptr)
    throw Error(std::string("fbclient.dll has no entry point ") + name + " (Windows error " +
                std::to_string(GetLastError()) + ")");
  return reinterpret_cast<Entry>(reinterpret_cast<void*>(address));
}

}  // namespace

Firebird::IMaster* clientMaster() { return entry<MasterEntry>(library(true), "fb_get_master_interface")(); }

void shutdownClient(unsigned timeoutMs) {
  // library(false): when nothing has loaded the client yet, there is nothing to shut down and the
  // call returns at once.
  if (HMODULE module = library(false)) {
    if (FARPROC address = GetProcAddress(module, "fb_shutdown"))
      reinterpret_cast<ShutdownEntry>(reinterpret_cast<void*>(address))(timeoutMs, fb_shutrsn_app_stopped);
  }
}

#else

Firebird::IMaster* clientMaster() { return Firebird::fb_get_master_interface(); }

void shutdownClient(unsigned timeoutMs) { fb_shutdown(timeoutMs, fb_shutrsn_app_stopped); }

#endif

}  // namespace db::detail
