/*
 * Works out the updater's fixed path texts. The own drive comes from the executable, the base
 * folder from the parent of the current directory in its Windows form, and the rest is built from
 * these two with fixed suffixes or fixed C: and L: paths.
 */
#include "updater/folders.h"

#include "paths/path_text.h"

namespace updater {

std::string parentFolderText(std::string_view folder) {
  std::string_view s = folder;
  while (s.size() > 1 && paths::isSeparator(s.back())) s.remove_suffix(1);
  if (s.size() == 1 && paths::isSeparator(s.front())) return std::string(s);  // the root "/"
  for (std::size_t i = s.size(); i > 0; --i) {
    if (!paths::isSeparator(s[i - 1])) continue;
    std::string_view parent = s.substr(0, i - 1);
    // The parent is empty only when the last separator is the first character, e.g. "/srv" gives
    // "/".
    return parent.empty() ? std::string(s.substr(0, 1)) : std::string(parent);
  }
  // No separator left: "L:\" was trimmed to "L:" and is returned as is.
  return std::string(s);
}

Folders Folders::compute(const std::filesystem::path& executable,
                         const std::filesystem::path& currentDirectory, const paths::DriveMap& drives) {
  Folders f;
  f.ownDrive = drives.ownDriveOf(executable);
  // Off C:, the drive itself is the root, so the sibling program becomes "L:\EXE\Brenlo.exe".
  f.rootFolder = f.onDriveC() ? "C:\\ZANTRO" : f.ownDrive;
  f.baseFolder = parentFolderText(drives.toWindows(currentDirectory));
  f.releaseFolder = f.onDriveC() ? "C:\\ZANTRO\\EML\\" : f.baseFolder + "\\EML\\";
  f.releaseMarker = f.baseFolder + "\\TXT\\release.txt";
  f.packer = f.baseFolder + "\\VER\\Strovel.exe";
  f.networkIni = "L:\\INS\\ZANTRO.INI";
  f.netUseOutput = "C:\\SERV.TXT";
  return f;
}

}  // namespace updater
