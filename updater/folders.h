// The updater's fixed folders and files, as Windows path texts, worked out from where
// its executable is and from the current directory. Nothing here touches the disk
// beyond making paths absolute (and following symbolic links for the own drive).
#pragma once

#include <filesystem>
#include <string>

#include "paths/drive_map.h"

namespace updater {

struct Folders {
  std::string ownDrive;       // the drive whose folder holds the executable ("L:"), else "C:"
  std::string rootFolder;     // "C:\ZANTRO" when the own drive is C:, else the own drive ("L:")
  std::string baseFolder;     // the current directory with its last component removed
  std::string releaseFolder;  // "C:\ZANTRO\EML\" on C:, else base folder + "\EML\"
  std::string releaseMarker;  // base folder + "\TXT\release.txt"
  std::string packer;         // base folder + "\VER\Strovel.exe"
  std::string networkIni;     // "L:\INS\ZANTRO.INI"
  std::string netUseOutput;   // "C:\SERV.TXT"

  // True when the updater runs from drive C: (the local case).
  bool onDriveC() const { return ownDrive == "C:"; }
  // The sibling program started at the end: root folder + "\EXE\Brenlo.exe".
  std::string siblingProgram() const { return rootFolder + "\\EXE\\Brenlo.exe"; }

  // executable: the updater's own executable; currentDirectory: the process's current
  // directory. Both native paths; a directory inside a drive folder of drives is taken
  // in its Windows form ("L:\ZANTRO\EXE"), any other stays native.
  static Folders compute(const std::filesystem::path& executable,
                         const std::filesystem::path& currentDirectory, const paths::DriveMap& drives);
};

// A folder text with its last component removed: "L:\ZANTRO\EXE" -> "L:\ZANTRO",
// "L:\ZANTRO\EXE\" -> "L:\ZANTRO", "L:\" -> "L:", "/srv/app" -> "/srv".
std::string parentFolderText(std::string_view folder);

}  // namespace updater
