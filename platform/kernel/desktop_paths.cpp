/*
 * Maps a desktop path to a host path. Both separators become "/", the name is converted and made
 * absolute against the current folder, and the result is normalised lexically. The parent folder
 * must then exist, after its links are resolved. The result reports whether the last component
 * exists and follows it when it is a link, unless the caller keeps it.
 */
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "kernel/desktop_paths.h"
#include "kernel/path_names.h"

namespace ce {

Result<MappedPath> ResolveDesktopPath(std::u16string_view path, LastLink last) {
  if (path.empty()) return Error{ERROR_PATH_NOT_FOUND};
  if (path.size() >= PATH_MAX) return Error{ERROR_FILENAME_EXCED_RANGE};
  if (path.find(u'\0') != std::u16string_view::npos) return Error{ERROR_INVALID_NAME};
  std::u16string written(path);
  std::replace(written.begin(), written.end(), u'\\', u'/');
  fs::path whole = CE_TRY(ToHostName(written));
  std::error_code ec;
  if (whole.is_relative()) {
    fs::path here = fs::current_path(ec);
    if (ec) return Error{ERROR_PATH_NOT_FOUND};
    whole = here / whole;
  }
  whole = whole.lexically_normal();
  // A trailing separator leaves an empty file name: "a/b/" becomes "a/b".
  if (!whole.has_filename() && whole != whole.root_path()) whole = whole.parent_path();

  MappedPath mapped;
  if (whole == whole.root_path()) {
    mapped.host = whole;
    mapped.exists = true;
    return mapped;
  }
  // Canonicalising resolves any links in the folder part, and fails when a part of it does not
  // exist.
  fs::path folder = fs::canonical(whole.parent_path(), ec);
  if (ec) return Error{HostLookupError(ec.value())};
  if (!fs::is_directory(folder, ec)) return Error{ERROR_PATH_NOT_FOUND};
  mapped.name = whole.filename().string();
  mapped.host = folder / mapped.name;
  struct stat info;
  // lstat examines a link itself instead of its target; a missing name is not an error and returns
  // the path with exists false.
  if (lstat(mapped.host.c_str(), &info) != 0) {
    if (errno != ENOENT) return Error{HostLookupError(errno)};
    return mapped;
  }
  mapped.exists = true;
  if (S_ISLNK(info.st_mode) && last == LastLink::Follow) {
    fs::path target = fs::canonical(mapped.host, ec);
    if (ec) return Error{ERROR_FILE_NOT_FOUND};
    mapped.host = std::move(target);
  }
  return mapped;
}

}  // namespace ce
