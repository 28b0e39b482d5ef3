#pragma once
// Puts SQLite's own file access on the FileIo seam: a VFS that asks the seam before every open,
// write, truncation, sync and deletion and hands the real work to SQLite's default VFS. Only the
// key store uses it; nothing outside src/engine sees SQLite.
#include "engine/file_io.hpp"

#include <string>

struct sqlite3_vfs;

namespace engine {

class SqliteIoVfs {
 public:
  /// Registers a VFS of its own name that consults `io`; it lives as long as this object.
  explicit SqliteIoVfs(FileIo& io);
  ~SqliteIoVfs();
  SqliteIoVfs(const SqliteIoVfs&) = delete;
  SqliteIoVfs& operator=(const SqliteIoVfs&) = delete;

  /// The name to open a database with (sqlite3_open_v2's last argument).
  const char* name() const { return name_.c_str(); }

  /// The registered VFS and what it forwards to (defined in the .cpp).
  struct Shim;

 private:
  std::string name_;
  Shim* shim_ = nullptr;
};

}  // namespace engine
