// What the updater learns from its own process: where its executable is, the current
// directory, and the drive map of the environment.
#pragma once

#include <filesystem>
#include <memory>

#include "paths/drive_map.h"
#include "updater/services.h"

namespace updater {

struct ProcessContext {
  std::filesystem::path executable;
  std::filesystem::path currentDirectory;
  paths::DriveMap drives;
};

// This process's context. argv0 is used only when the system cannot say where the
// executable is. Throws paths::PathError when the drive map cannot be found.
ProcessContext contextOfThisProcess(const char* argv0);

// This platform's Windows services for the drive map.
std::unique_ptr<Services> systemServices(const paths::DriveMap& drives);

}  // namespace updater
