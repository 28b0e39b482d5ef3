/*
 * Registers an SQLite VFS that puts opens, writes, truncations, syncs and deletions to a FileIo
 * first; a non-zero answer becomes an SQLite error code and the real call is not made. The other
 * operations go straight to the default VFS. vfs_open pairs each of our files with the real one
 * behind it and picks a method table, and later calls on the file reach the real one through
 * shim(). The FileIo must outlive the object, and each connection using the VFS must be closed
 * before the object is destroyed.
 */
#include "engine/sqlite_io_vfs.hpp"

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

namespace engine {

struct SqliteIoVfs::Shim {
  sqlite3_vfs vfs;  // first, so a sqlite3_vfs* is a Shim*
  sqlite3_vfs* real;
  // Borrowed and handed on to each opened file, never deleted here.
  FileIo* io;
};

namespace {

// Our file wraps the default VFS's file, which lives right behind it in the same allocation.
struct ShimFile {
  // Must stay first, so that the sqlite3_file* SQLite passes in is also a ShimFile*.
  sqlite3_file base;
  FileIo* io;
  sqlite3_file* real;
  const char* name;  // SQLite keeps the name alive as long as the file is open
};

ShimFile* shim(sqlite3_file* file) { return reinterpret_cast<ShimFile*>(file); }

// SQLite passes a null name for temporary files; the seam then sees an empty path.
std::filesystem::path file_name(const char* name) { return name != nullptr ? std::filesystem::path(name) : std::filesystem::path(); }

// A full disk reads as SQLITE_FULL, so the store can tell the player exactly that.
int write_error(int error, int otherwise) { return error == ENOSPC || error == EDQUOT ? SQLITE_FULL : otherwise; }

int shim_close(sqlite3_file* file) {
  sqlite3_file* real = shim(file)->real;
  // vfs_open accepts a real file without methods, so there may be nothing to close.
  return real->pMethods != nullptr ? real->pMethods->xClose(real) : SQLITE_OK;
}
// Reads are not put to the seam. The real result passes through unchanged, because SQLite treats
// SQLITE_IOERR_SHORT_READ differently from other read errors.
int shim_read(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset) {
  sqlite3_file* real = shim(file)->real;
  return real->pMethods->xRead(real, data, amount, offset);
}
// A fault stops the write before any byte reaches the real file: ENOSPC returns SQLITE_FULL, while
// EIO returns SQLITE_IOERR_WRITE.
int shim_write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
  ShimFile* f = shim(file);
  if (const int error = f->io->fault(IoOperation::Write, file_name(f->name)))
    return write_error(error, SQLITE_IOERR_WRITE);
  return f->real->pMethods->xWrite(f->real, data, amount, offset);
}
// Asks as a Write, so a fault meant for writes stops truncations too.
int shim_truncate(sqlite3_file* file, sqlite3_int64 size) {
  ShimFile* f = shim(file);
  if (const int error = f->io->fault(IoOperation::Write, file_name(f->name)))
    return write_error(error, SQLITE_IOERR_TRUNCATE);
  return f->real->pMethods->xTruncate(f->real, size);
}
int shim_sync(sqlite3_file* file, int flags) {
  ShimFile* f = shim(file);
  if (const int error = f->io->fault(IoOperation::Sync, file_name(f->name)))
    return write_error(error, SQLITE_IOERR_FSYNC);
  return f->real->pMethods->xSync(f->real, flags);
}
int shim_file_size(sqlite3_file* file, sqlite3_int64* size) {
  sqlite3_file* real = shim(file)->real;
  return real->pMethods->xFileSize(real, size);
}
int shim_lock(sqlite3_file* file, int level) {
  sqlite3_file* real = shim(file)->real;
  return real->pMethods->xLock(real, level);
}
int shim_unlock(sqlite3_file* file, int level) {
  sqlite3_file* real = shim(file)->real;
  return real->pMethods->xUnlock(real, level);
}
int shim_check_reserved_lock(sqlite3_file* file, int* out) {
  sqlite3_file* real = shim(file)->real;
  return real->pMethods->xCheckReservedLock(real, out);
}
int shim_file_control(sqlite3_file* file, int op, void* arg) {
  sqlite3_file* real = shim(file)->real;
  return real->pMethods->xFileControl(real, op, arg);
}
int shim_sector_size(sqlite3_file* file) {
  sqlite3_file* real = shim(file)->real;
  return real->pMethods->xSectorSize(real);
}
int shim_device_characteristics(sqlite3_file* file) {
  sqlite3_file* real = shim(file)->real;
  return real->pMethods->xDeviceCharacteristics(real);
}
// The four shared-memory methods serve write-ahead logging. They are listed only in the tables of
// version 2 and 3, so the real file has them whenever SQLite gets here.
int shim_shm_map(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
  sqlite3_file* real = shim(file)->real;
  return real->pMethods->xShmMap(real, region, size, extend, out);
}
int shim_shm_lock(sqlite3_file* file, int offset, int n, int flags) {
  sqlite3_file* real = shim(file)->real;
  return real->pMethods->xShmLock(real, offset, n, flags);
}
void shim_shm_barrier(sqlite3_file* file) {
  sqlite3_file* real = shim(file)->real;
  real->pMethods->xShmBarrier(real);
}
int shim_shm_unmap(sqlite3_file* file, int remove) {
  sqlite3_file* real = shim(file)->real;
  return real->pMethods->xShmUnmap(real, remove);
}
// Gives SQLite a pointer into the real file's memory mapping; only the version 3 table lists it.
int shim_fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
  sqlite3_file* real = shim(file)->real;
  return real->pMethods->xFetch(real, offset, amount, out);
}
int shim_unfetch(sqlite3_file* file, sqlite3_int64 offset, void* data) {
  sqlite3_file* real = shim(file)->real;
  return real->pMethods->xUnfetch(real, offset, data);
}

// Version 3 methods; a real file of an older version gets a copy with the missing ones cleared.
constexpr sqlite3_io_methods kMethods = {
    3,
    shim_close,
    shim_read,
    shim_write,
    shim_truncate,
    shim_sync,
    shim_file_size,
    shim_lock,
    shim_unlock,
    shim_check_reserved_lock,
    shim_file_control,
    shim_sector_size,
    shim_device_characteristics,
    shim_shm_map,
    shim_shm_lock,
    shim_shm_barrier,
    shim_shm_unmap,
    shim_fetch,
    shim_unfetch,
};
constexpr sqlite3_io_methods kMethodsV2 = {
    2,         shim_close,   shim_read,   shim_write,       shim_truncate,
    shim_sync, shim_file_size, shim_lock, shim_unlock,      shim_check_reserved_lock,
    shim_file_control, shim_sector_size, shim_device_characteristics, shim_shm_map, shim_shm_lock,
    shim_shm_barrier, shim_shm_unmap, nullptr, nullptr,
};
// Without shared-memory methods, SQLite can use write-ahead logging on such a file only in
// exclusive locking mode.
constexpr sqlite3_io_methods kMethodsV1 = {
    1,         shim_close,   shim_read,   shim_write,       shim_truncate,
    shim_sync, shim_file_size, shim_lock, shim_unlock,      shim_check_reserved_lock,
    shim_file_control, shim_sector_size, shim_device_characteristics, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr,
};

SqliteIoVfs::Shim* vfs_shim(sqlite3_vfs* vfs) { return reinterpret_cast<SqliteIoVfs::Shim*>(vfs); }

int vfs_open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* out_flags) {
  auto* s = vfs_shim(vfs);
  ShimFile* f = shim(file);
  // SQLite calls xClose even after a failed open if the methods are set, so they stay null until
  // the real open has succeeded.
  f->base.pMethods = nullptr;
  f->io = s->io;
  // The first byte past our struct; szOsFile reserved the room for the real file there.
  f->real = reinterpret_cast<sqlite3_file*>(f + 1);
  f->name = name;
  // Opening for writing is what a read-only or vanished folder refuses.
  if (const int error = s->io->fault(IoOperation::Open, file_name(name))) {
    (void)error;
    // Every fault reads the same here, even a full disk.
    return SQLITE_CANTOPEN;
  }
  const int rc = s->real->xOpen(s->real, name, f->real, flags, out_flags);
  if (rc != SQLITE_OK) return rc;
  const int version = f->real->pMethods != nullptr ? f->real->pMethods->iVersion : 1;
  // The table must not promise more than the real file offers, or a forwarder would call a method
  // it lacks. A real version of 2 gets kMethodsV2; anything above 3 still gets kMethods.
  f->base.pMethods = version >= 3 ? &kMethods : version == 2 ? &kMethodsV2 : &kMethodsV1;
  return SQLITE_OK;
}

int vfs_delete(sqlite3_vfs* vfs, const char* name, int sync_dir) {
  auto* s = vfs_shim(vfs);
  // Unlike a write, a deletion refused for a full disk is not reported as SQLITE_FULL.
  if (s->io->fault(IoOperation::Remove, file_name(name)) != 0) return SQLITE_IOERR_DELETE;
  return s->real->xDelete(s->real, name, sync_dir);
}
int vfs_access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
  auto* s = vfs_shim(vfs);
  return s->real->xAccess(s->real, name, flags, out);
}
int vfs_full_pathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
  auto* s = vfs_shim(vfs);
  return s->real->xFullPathname(s->real, name, size, out);
}
void* vfs_dl_open(sqlite3_vfs* vfs, const char* name) {
  auto* s = vfs_shim(vfs);
  return s->real->xDlOpen(s->real, name);
}
void vfs_dl_error(sqlite3_vfs* vfs, int size, char* out) {
  auto* s = vfs_shim(vfs);
  s->real->xDlError(s->real, size, out);
}
// Returns a pointer to a function, hence the nested declarator.
void (*vfs_dl_sym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) {
  auto* s = vfs_shim(vfs);
  return s->real->xDlSym(s->real, handle, symbol);
}
void vfs_dl_close(sqlite3_vfs* vfs, void* handle) {
  auto* s = vfs_shim(vfs);
  s->real->xDlClose(s->real, handle);
}
int vfs_randomness(sqlite3_vfs* vfs, int size, char* out) {
  auto* s = vfs_shim(vfs);
  return s->real->xRandomness(s->real, size, out);
}
int vfs_sleep(sqlite3_vfs* vfs, int microseconds) {
  auto* s = vfs_shim(vfs);
  return s->real->xSleep(s->real, microseconds);
}
int vfs_current_time(sqlite3_vfs* vfs, double* out) {
  auto* s = vfs_shim(vfs);
  return s->real->xCurrentTime(s->real, out);
}
int vfs_get_last_error(sqlite3_vfs* vfs, int size, char* out) {
  auto* s = vfs_shim(vfs);
  // A default VFS without this method answers 0, meaning no error code.
  return s->real->xGetLastError != nullptr ? s->real->xGetLastError(s->real, size, out) : 0;
}
int vfs_current_time_int64(sqlite3_vfs* vfs, sqlite3_int64* out) {
  auto* s = vfs_shim(vfs);
  // Exists only from VFS version 2 on, which the constructor demands.
  return s->real->xCurrentTimeInt64(s->real, out);
}

}  // namespace

SqliteIoVfs::SqliteIoVfs(FileIo& io) {
  // SQLite looks a VFS up by name, so each instance takes its own number: 0, then 1, and so on.
  // The counter is atomic so that threads cannot draw the same one.
  static std::atomic<unsigned> counter{0};
  name_ = "graylock-io-" + std::to_string(counter++);
  // Null asks for the default VFS.
  sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
  if (real == nullptr || real->iVersion < 2) throw std::runtime_error("SQLite has no usable default file system");
  shim_ = new Shim{};
  shim_->real = real;
  shim_->io = &io;
  sqlite3_vfs& v = shim_->vfs;
  v.iVersion = 2;
  // SQLite allocates this many bytes per file. With 8-byte pointers ShimFile takes 32, so a real
  // size of 120 would give 152.
  v.szOsFile = static_cast<int>(sizeof(ShimFile)) + real->szOsFile;
  v.mxPathname = real->mxPathname;
  // SQLite keeps this pointer rather than a copy, so name_ must not change while the VFS is
  // registered.
  v.zName = name_.c_str();
  v.xOpen = vfs_open;
  v.xDelete = vfs_delete;
  v.xAccess = vfs_access;
  v.xFullPathname = vfs_full_pathname;
  v.xDlOpen = vfs_dl_open;
  v.xDlError = vfs_dl_error;
  v.xDlSym = vfs_dl_sym;
  v.xDlClose = vfs_dl_close;
  v.xRandomness = vfs_randomness;
  v.xSleep = vfs_sleep;
  v.xCurrentTime = vfs_current_time;
  v.xGetLastError = vfs_get_last_error;
  v.xCurrentTimeInt64 = vfs_current_time_int64;
  // The 0 leaves the default VFS in place, so later instances wrap that one and not this.
  if (sqlite3_vfs_register(&v, 0) != SQLITE_OK) {
    // The destructor does not run when a constructor throws, so the shim is freed here.
    delete shim_;
    throw std::runtime_error("SQLite refused the game's file system layer");
  }
}

SqliteIoVfs::~SqliteIoVfs() {
  if (shim_ == nullptr) return;
  // Unregister first: SQLite's list of VFSes points into the shim.
  sqlite3_vfs_unregister(&shim_->vfs);
  delete shim_;
}

}  // namespace engine
