/*
 * Condenses the files that matter to a race into one 64-bit number and remembers it per resolved
 * folder path. ContentHash looks in a map guarded by a mutex and otherwise has compute list, sort
 * and hash the files, each path and its bytes going through mix_sized. Zero is reserved for
 * failure throughout, and a failure is not remembered.
 */
#include "game/online/content_hash.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <system_error>
#include <vector>

namespace online {
namespace {

namespace fs = std::filesystem;

// Kept by hand in step with project(VexoRacer VERSION …) in the top CMakeLists.txt;
// a test compares the two.
constexpr const char* kGameVersion = "0.1";

constexpr std::array<const char*, 4> kRaceFolders = {"assets", "models", "scenes", "templates"};
constexpr const char* kRaceFiles[] = {"project.json"};

constexpr uint64_t kFnvOffset = 1469598103934665603ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

// Folds the bytes in one by one, so their order matters; the unsigned multiplication wraps modulo
// 2^64 by definition.
void mix(uint64_t& h, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * kFnvPrime;
}

/// Each value goes in with its length first, so that moving bytes between a path and
/// the file after it cannot give the same stream.
void mix_sized(uint64_t& h, const void* data, uint64_t n) {
  // The length is split by shifts, lowest byte first, so the host's byte order does not matter:
  // 258 becomes 2, 1 and six zeros.
  unsigned char len[8];
  for (int i = 0; i < 8; ++i) len[i] = static_cast<unsigned char>(n >> (8 * i));
  mix(h, len, 8);
  mix(h, data, static_cast<size_t>(n));
}

bool read_all(const fs::path& file, std::vector<char>& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

uint64_t compute(const fs::path& root, std::string& error) {
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    error = "online: content folder '" + root.string() + "' not found";
    return 0;
  }
  std::vector<std::string> files;  // relative, '/'-separated
  for (const char* name : kRaceFiles)
    if (fs::is_regular_file(root / name, ec)) files.push_back(name);
  for (const char* folder : kRaceFolders) {
    // An absent folder is skipped without an error and so hashes like an empty one.
    if (!fs::is_directory(root / folder, ec)) continue;
    fs::recursive_directory_iterator it(root / folder, fs::directory_options::follow_directory_symlink, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
      if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), root, ec).generic_string());
    if (ec) {
      error = "online: content folder '" + (root / folder).string() + "' cannot be read: " + ec.message();
      return 0;
    }
  }
  // Directory iteration has no guaranteed order; without the sort, the same files could give
  // different hashes.
  std::sort(files.begin(), files.end());
  uint64_t h = kFnvOffset;
  std::vector<char> bytes;
  for (const std::string& rel : files) {
    if (!read_all(root / rel, bytes)) {
      error = "online: content file '" + (root / rel).string() + "' cannot be read";
      return 0;
    }
    mix_sized(h, rel.data(), rel.size());
    mix_sized(h, bytes.data(), bytes.size());
  }
  return h == 0 ? 1 : h;  // 0 means "failed" to callers
}

}  // namespace

uint64_t ContentHash(const std::string& content_dir, std::string* error) {
  static std::mutex mutex;
  static std::map<std::string, uint64_t> cache;
  std::error_code ec;
  fs::path root = fs::weakly_canonical(fs::path(content_dir), ec);
  if (ec) root = fs::path(content_dir);
  const std::string key = root.string();
  {
    // The lock covers only the lookup and the later insert, not the reading of files. Two threads
    // may therefore compute the same folder at once; emplace then keeps the first entry.
    std::lock_guard lock(mutex);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
  }
  std::string why;
  const uint64_t h = compute(root, why);
  if (h == 0) {
    if (error) *error = why;
    return 0;  // not kept: the folder may be readable on the next try
  }
  std::lock_guard lock(mutex);
  cache.emplace(key, h);
  return h;
}

std::string GameVersion() { return kGameVersion; }

}  // namespace online
