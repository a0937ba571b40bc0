// Starting a program on POSIX so that it outlives the updater: a detached process
// (double fork, own session) whose start is confirmed before the call returns.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace updater {

// Runs program (a native path) with the arguments, in the current directory, detached
// from this process: it is not this process's child and nobody waits for it. Returns
// once the program has been loaded. Throws ServiceError whose what() is the system's
// reason alone when it cannot be (no such file, not executable, no memory for a process).
void spawnDetached(const std::filesystem::path& program, const std::vector<std::string>& arguments);

// The first executable named name in the folders of the PATH environment variable, or
// an empty path when there is none.
std::filesystem::path findInPath(const std::string& name);

}  // namespace updater
