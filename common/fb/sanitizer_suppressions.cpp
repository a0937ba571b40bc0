// Built into every program and test of the sanitizer build: the memory that the
// Firebird client, its embedded engine, the libraries they load, the toolkit's event
// loop and the dynamic loader keep until the process ends is theirs, not ours; our
// own allocations stay checked.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfbclient.so\n"
         "leak:libEngine12.so\n"
         "leak:libtommath.so\n"
         "leak:libicuuc.so\n"
         "leak:libicui18n.so\n"
         "leak:gconv\n"
         "leak:iconv_open\n"
         "leak:libglib-2.0.so\n"
         "leak:libfontconfig.so\n"
         "leak:_dl_map_object_deps\n"
         "leak:dl_open_worker\n";
}

// Leak checking without scanning thread-local storage: the engine's threads are gone
// by then, and scanning their storage can crash the checker at process exit.
extern "C" const char* __lsan_default_options() { return "use_tls=0"; }
