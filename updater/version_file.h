// Version files ("*.VER" in the release folder): what a release copies where.
//
// Content: 8-bit text (Windows-1252), one instruction per line, read up to the first
// empty line or the end. Each line has fixed columns:
//   column 1        action: 'C' copy only when the destination does not exist yet,
//                   'S' copy and replace (either case); any other character: line ignored
//   columns 2-100   source path relative to the base folder, starting with '\',
//                   blank-padded
//   columns 101-199 destination path relative to the base folder, same form
// Lines end with CR LF, LF or CR. A line shorter than 199 characters simply has shorter
// (or empty) columns.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace updater {

enum class CopyAction {
  CopyIfMissing,   // 'C'
  CopyAndReplace,  // 'S'
};

struct VersionLine {
  CopyAction action;
  std::string source;       // column text, trailing blanks removed, in capitals (Windows-1252)
  std::string destination;  // same form
};

// The instructions of a version file, in order, up to its first empty line; lines whose
// action is neither C nor S are left out.
std::vector<VersionLine> parseVersionFile(std::string_view content);

// The lines of an 8-bit text file as the platform's line reader gives them: split at
// CR LF, LF or CR; a line break at the very end does not start another line.
std::vector<std::string> splitLines(std::string_view content);

// Capitals of Windows-1252 text: ASCII letters and the accented letters of the code page.
std::string upperCp1252(std::string_view text);

// Why (in Portuguese, for the log) a column path would leave the base folder it is appended to, or nothing when it
// stays inside. Refused: a path that does not start with '\' or '/' (it would extend the
// base folder's own name), a leading double separator (a network path), a ':' anywhere
// (a drive letter), any byte below 32 (the system reads a path only up to a NUL, so
// "\..<NUL>X" would be "\.."; no file name holds a control byte), and a component made
// only of dots and blanks with two or more dots ("..", "..."). An empty path names the
// base folder itself and is accepted here.
std::optional<std::string> whyOutsideBase(std::string_view relative);

}  // namespace updater
