// Where a Windows path text lives on this machine. On POSIX a drive letter "X:" maps to
// the folder <root>/x: (lower-case letter and colon), as a Windows-program host on
// Linux maps drives to folders; a path without a drive letter is a native path. On
// Windows every path is already native.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace paths {

// The 8-bit text of a native path, in the encoding of the programs' path texts: on
// Windows the ANSI code page, in which their arguments come and in which the standard
// library reads a text into a path (its string() gives UTF-8 instead, so a name with
// an accent read back from the disk would not name the file again; a character the
// code page lacks becomes '?'); on POSIX the path's bytes.
std::string nativeText(const std::filesystem::path& native);

class DriveMap {
 public:
  // root: the folder that holds one folder per drive ("c:", "l:", ...). It need not exist.
  explicit DriveMap(std::filesystem::path root);

  // The map named by the environment: ZANTRO_DRIVES, else $HOME/.zantro/drives.
  // Throws PathError when neither variable is set.
  static DriveMap fromEnvironment();

  // The map of a program whose environment names no drive folders (neither variable
  // set): no drive folder exists in it, so no drive path finds a file, and a database
  // path with a drive letter is refused saying that ZANTRO_DRIVES or HOME must be set
  // (databaseFileOnThisMachine), instead of naming a folder nobody chose.
  static DriveMap unset();
  // False for the map of unset().
  bool isSet() const noexcept { return set_; }

  const std::filesystem::path& root() const noexcept { return root_; }

  // The folder that stands for drive letter (either case): <root>/x:.
  std::filesystem::path driveFolder(char letter) const;

  // The native path for a Windows or native path text, written as given: the drive
  // letter mapped, every '\' or '/' a separator, empty parts (doubled separators)
  // dropped. In a drive path "." and ".." are taken by the text, as Windows does, and
  // ".." at the drive's root stays there ("C:\..\X" is "C:\X"): a drive path never
  // leads outside its drive's folder. A native path keeps them as written. No disk
  // access.
  std::filesystem::path toNative(std::string_view path) const;

  // Like toNative, but each component that exists on disk is taken with the name it
  // has there, matched without regard to ASCII case, as the Windows file system does.
  // Among several entries that differ only in case, the one written exactly wins;
  // otherwise the smallest name in byte order. From the first component that does not
  // exist on, the rest is kept as written, so that new files and folders get the
  // written names. "." and ".." are taken as toNative takes them (a drive path stays
  // inside its drive's folder; a native path keeps them as written). The root folder
  // of the map (and "/" of an absolute native path) is taken as it is. Never fails: a
  // folder that cannot be read counts as holding no match.
  std::filesystem::path resolve(std::string_view path) const;

  // The Windows form of a native path: "<root>/l:/A/B" -> "L:\A\B"; a path outside
  // every drive folder comes back unchanged (native separators). The path is first
  // compared as written; failing that, with links resolved, against the resolved form
  // of each drive folder, since a drive folder holding a database is a link and the
  // system gives a current directory with links resolved. Disk access: making paths
  // absolute, resolving links, listing the root folder.
  std::string toWindows(const std::filesystem::path& native) const;

  // The drive ("L:") whose folder holds the executable, "C:" when none does. Symbolic
  // links in both paths are followed where they exist.
  std::string ownDriveOf(const std::filesystem::path& executable) const;

 private:
  std::filesystem::path root_;
  bool set_ = true;
};

}  // namespace paths
