// This machine's mount table, read to answer the NET USE query on POSIX: a drive's
// folder lives on some mount, and a network mount's source names the server and share
// that Windows would report for the drive ("\\server\share").
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace updater {

struct MountEntry {
  std::string source;      // "//fs01/zantro", "fs01:/export/zantro", "/dev/vda"
  std::string mountPoint;  // absolute
  std::string type;        // "cifs", "nfs4", "ext4", ...
};

// The entries of a mount table in the format of /proc/self/mounts (blank-separated
// fields; blanks, tabs, newlines and backslashes inside a field written as \040, \011,
// \012 and \134). Lines with fewer than three fields are skipped.
std::vector<MountEntry> parseMountTable(std::string_view content);

// The entry whose mount point holds folder (an absolute path with symbolic links
// resolved): the longest such mount point, and of equal ones the last listed (a later
// mount hides an earlier one). Nothing when none does.
std::optional<MountEntry> mountHolding(const std::vector<MountEntry>& table, const std::filesystem::path& folder);

// The Windows network name of a mount's source: "//server/share/dir" -> "\\server\share\dir"
// (SMB), "server:/export/dir" or "user@server:/dir" -> "\\server\export\dir" (NFS,
// SSH file systems), "[fe80::1]:/x" -> "\\[fe80::1]\x". Nothing for a local source (a
// device, "tmpfs", "proc").
std::optional<std::string> remoteNameOf(const MountEntry& entry);

// What NET USE writes to its standard output for drive (8-bit text, CR LF lines, as the
// Portuguese system writes it): the local name, the remote name, the resource type and
// the closing line. Empty when the drive is not a network drive (Windows writes its
// error to the error output, which the query does not redirect).
std::string netUseOutputFor(std::string_view drive, const std::optional<std::string>& remote);

}  // namespace updater
