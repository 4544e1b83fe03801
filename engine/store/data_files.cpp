/*
 * Derives the folder beside a store and moves whole files to and from disk. Failures come back as
 * false or nullopt with the reason in `error`, which success leaves unchanged.
 */
#include "engine/store/data_files.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

std::string data_folder_of(const std::string& store_path) {
  if (store_path.empty() || store_path == ":memory:") return {};
  const fs::path parent = fs::path(store_path).parent_path();
  // A bare "prefs.sqlite" has no parent and gives "."; "/a/b.sqlite" gives "/a".
  return parent.empty() ? std::string(".") : parent.string();
}

bool write_file_whole(const std::string& path, std::string_view bytes, std::string& error) {
  std::error_code ec;
  const fs::path target(path);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  if (ec) {
    error = "cannot make the folder " + target.parent_path().string() + ": " + ec.message();
    return false;
  }
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Pushes buffered bytes out now, so that a failed write shows in the check below.
    out.flush();
    if (!out) {
      error = "cannot write " + tmp;
      out.close();
      fs::remove(tmp, ec);
      return false;
    }
  }
  fs::rename(tmp, target, ec);  // a crash before this leaves the old file whole
  if (ec) {
    // The message is built first because the remove below overwrites `ec`.
    error = "cannot put " + tmp + " in place: " + ec.message();
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

std::optional<std::string> read_whole_file(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot be opened";
    return std::nullopt;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // An empty file passes this check and yields an empty string, not nullopt.
  if (in.bad()) {
    error = "cannot be read";
    return std::nullopt;
  }
  return bytes.str();
}

}  // namespace engine
