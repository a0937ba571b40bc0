// Copying a release's file into place so that a failure never leaves a half-written
// destination: the bytes go to a temporary file beside the destination, which is
// flushed to disk and then renamed onto it.
#pragma once

#include <string_view>

#include "paths/drive_map.h"

namespace updater {

// Copies the file at from onto to (Windows path texts, resolved through drives). The
// destination's folder must exist. With replace false an existing destination is an
// error and stays untouched; with replace true it is replaced in one step. The copy gets
// the source's permission bits (a program stays runnable). Throws paths::PathError naming
// both paths and the system's reason; after a failure the destination is as it was and no
// temporary file is left behind.
void copyFileSafely(const paths::DriveMap& drives, std::string_view from, std::string_view to, bool replace);

}  // namespace updater
