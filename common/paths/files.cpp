/*
 * Runs file operations on Windows or native path texts: each method first turns its text into a
 * native path with DriveMap::resolve, so names on disk are matched regardless of ASCII case, and
 * then acts on that path. The exists, isFile and isFolder queries never throw; any error counts as
 * false. The other operations throw PathError holding the path as written. The message also shows
 * the native path when its text differs from the written one. Only the DriveMap given at
 * construction is kept as state.
 */
#include "paths/files.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <system_error>
#include <utility>

#include "paths/path_error.h"
#include "paths/path_text.h"
#include "text/text.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace paths {

namespace {

// "<what> <written> (<native>)" with the native form only when it differs.
std::string describe(std::string_view written, const fs::path& native) {
  // Example: written "L:\A", native "/r/l:/A" gives "L:\A (/r/l:/A)"; when both texts are equal,
  // only the written one appears.
  std::string out(written);
  if (nativeText(native) != written) out += " (" + nativeText(native) + ")";
  return out;
}

// The PathError keeps the written path, so callers see the text they passed, as in "cannot open
// L:\X (/r/l:/X): No such file or directory".
[[noreturn]] void fail(std::string_view action, std::string_view written, const fs::path& native,
                       const std::string& reason) {
  throw PathError(std::string(written),
                  std::string(action) + " " + describe(written, native) + ": " + reason);
}

// Zero means no cause was recorded; callers clear errno before opening a stream so that an earlier
// error is not reported as this one.
std::string reasonOf(int error) {
  return error ? std::generic_category().message(error) : std::string("unknown reason");
}

// Orders names by their ASCII upper-case form, and breaks ties by bytes: "ABC.txt" < "Abc.txt" <
// "abc.txt". The listing order therefore never depends on the directory's order.
bool lessIgnoringCase(const std::string& a, const std::string& b) {
  std::string ua = text::asciiUpper(a), ub = text::asciiUpper(b);
  return ua != ub ? ua < ub : a < b;
}

}  // namespace

Files::Files(DriveMap drives) : drives_(std::move(drives)) {}

// The error_code overload turns an unreadable path into false instead of an exception.
bool Files::exists(std::string_view path) const {
  std::error_code ec;
  return fs::exists(drives_.resolve(path), ec);
}

bool Files::isFile(std::string_view path) const {
  std::error_code ec;
  return fs::is_regular_file(drives_.resolve(path), ec);
}

bool Files::isFolder(std::string_view path) const {
  std::error_code ec;
  return fs::is_directory(drives_.resolve(path), ec);
}

bool Files::hasReadableFile(std::string_view path) const {
  const fs::path native = drives_.resolve(path);
  std::error_code ec;
  // symlink_status looks at the link itself, so false is returned only when nothing at all has the
  // name; a dangling link is reported below as an error.
  const fs::file_status link = fs::symlink_status(native, ec);
  if (link.type() == fs::file_type::not_found) return false;
  const auto notAFile = [&](const std::string& what) {
    throw PathError(std::string(path), "O arquivo " + describe(path, native) + " existe mas não pode ser lido: " + what);
  };
  if (ec) notAFile(reasonOf(ec.value()));
  const fs::file_status target = fs::status(native, ec);
  // A link loop is checked before the not_found test, so it gets its own message rather than the
  // generic reason.
  if (ec.value() == ELOOP) notAFile("é um laço de links simbólicos");
  if (target.type() == fs::file_type::not_found) notAFile("é um link simbólico para um arquivo que não existe");
  if (ec) notAFile(reasonOf(ec.value()));
  if (target.type() == fs::file_type::directory) notAFile("é uma pasta, não um arquivo");
  if (target.type() != fs::file_type::regular) notAFile("não é um arquivo comum (FIFO, dispositivo ou soquete)");
  // The stream does not guarantee that errno is set, so it is cleared and a failure without a
  // cause reads "unknown reason".
  errno = 0;
  if (!std::ifstream(native, std::ios::binary)) notAFile(reasonOf(errno));
  return true;
}

std::ifstream Files::openForReading(std::string_view path) const {
  fs::path native = drives_.resolve(path);
  std::error_code ec;
  // A folder is refused by name here instead of by whatever error the stream would give.
  if (fs::is_directory(native, ec)) fail("cannot open", path, native, "it is a folder");
  errno = 0;
  std::ifstream in(native, std::ios::binary);
  if (!in) fail("cannot open", path, native, reasonOf(errno));
  return in;
}

std::string Files::readAll(std::string_view path) const {
  std::ifstream in = openForReading(path);
  std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Only bad() counts: reaching the end of the file also sets failbit, which is normal here.
  if (in.bad()) fail("cannot read", path, drives_.resolve(path), "read error");
  return content;
}

std::ofstream Files::createForWriting(std::string_view path) const {
  fs::path native = drives_.resolve(path);
  std::error_code ec;
  if (fs::is_directory(native, ec)) fail("cannot create", path, native, "it is a folder");
  errno = 0;
  // trunc empties the existing file; since resolve finds the existing name in any case, "KEY.220"
  // rewrites "Key.220" instead of creating a second file.
  std::ofstream out(native, std::ios::binary | std::ios::trunc);
  if (!out) fail("cannot create", path, native, reasonOf(errno));
  return out;
}

void Files::createFolders(std::string_view path) const {
  fs::path native = drives_.resolve(path);
  std::error_code ec;
  // create_directories reports no error when the path already exists, so the next check catches a
  // file that has the folder's name.
  fs::create_directories(native, ec);
  if (ec) fail("cannot create the folder", path, native, ec.message());
  if (!fs::is_directory(native, ec)) fail("cannot create the folder", path, native, "a file has that name");
}

std::vector<std::string> Files::listFiles(std::string_view folder, std::string_view pattern) const {
  fs::path native = drives_.resolve(folder);
  std::vector<std::string> names;
  std::error_code ec;
  // A missing folder gives an empty list instead of an error; entries whose type cannot be read
  // are skipped.
  if (!fs::exists(native, ec)) return names;
  fs::directory_iterator it(native, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    std::string name = nativeText(it->path().filename());
    if (matchesWildcard(name, pattern)) names.push_back(std::move(name));
  }
  if (ec) fail("cannot list", folder, native, ec.message());
  std::sort(names.begin(), names.end(), lessIgnoringCase);
  return names;
}

void Files::copyFile(std::string_view from, std::string_view to, CopyMode mode) const {
  fs::path source = drives_.resolve(from);
  fs::path target = drives_.resolve(to);
  std::string action = "cannot copy " + describe(from, source) + " to";
  std::error_code ec;
  if (!fs::is_regular_file(source, ec)) {
    // exists runs only to choose the message: "does not exist" when the source is missing,
    // otherwise "not a file".
    bool missing = !fs::exists(source, ec);
    fail(action, to, target, missing ? "the source does not exist" : "the source is not a file");
  }
#ifdef _WIN32
  // The system's own copy: the compiler's std::filesystem::copy_file refuses every
  // overwrite on Windows ("File exists"), taking any two files for the same one.
  if (!CopyFileW(source.c_str(), target.c_str(), mode == CopyMode::FailIfExists))
    fail(action, to, target, std::error_code(static_cast<int>(GetLastError()), std::system_category()).message());
#else
  // FailIfExists maps to no option, so copy_file fails with an error when the target already
  // exists.
  auto options = mode == CopyMode::Overwrite ? fs::copy_options::overwrite_existing
                                             : fs::copy_options::none;
  if (!fs::copy_file(source, target, options, ec) || ec)
    fail(action, to, target, ec ? ec.message() : "not copied");
#endif
}

void Files::deleteFile(std::string_view path) const {
  fs::path native = drives_.resolve(path);
  std::error_code ec;
  // symlink_status makes a link count as a file, even a dangling one; remove then deletes the link
  // and not what it points to.
  auto status = fs::symlink_status(native, ec);
  if (!fs::exists(status)) fail("cannot delete", path, native, "no such file");
  if (fs::is_directory(status)) fail("cannot delete", path, native, "it is a folder");
  if (!fs::remove(native, ec) || ec) fail("cannot delete", path, native, ec ? ec.message() : "not deleted");
}

}  // namespace paths
