/*
 * Wraps the POSIX file calls so that each first asks fault() whether to fail; a non-zero answer
 * becomes errno and -1 before the system call is made. Syncing a directory and renaming a damaged
 * file go through the same wrappers, so a fault reaches them too.
 */
#include "engine/file_io.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>

namespace engine {

std::string_view to_string(IoOperation operation) {
  switch (operation) {
    case IoOperation::Open: return "open";
    case IoOperation::Write: return "write";
    case IoOperation::Sync: return "sync";
    case IoOperation::Rename: return "rename";
    case IoOperation::Remove: return "remove";
  }
  // Reached only by a value outside the enum; with no default case, the compiler can warn when a
  // new operation is not handled.
  return "operation";
}

std::string describe_io_error(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT: return "the disk is full";
    case EROFS: return "the storage is read-only";
    case EACCES:
    case EPERM: return "the game may not write there";
    case ENAMETOOLONG: return "the file name is too long";
    default: return std::string("the storage cannot be written (") + std::strerror(error) + ")";
  }
}

int FileIo::open(const std::filesystem::path& file, int flags, int mode) {
  if (const int error = fault(IoOperation::Open, file)) {
    errno = error;
    return -1;
  }
  int fd;
  do {
    // O_CLOEXEC keeps the descriptor out of programs started by exec.
    fd = ::open(file.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int FileIo::write_all(int fd, std::string_view data, const std::filesystem::path& file) {
  // Asked once per call, however many ::write calls follow, so a fault here leaves nothing
  // written.
  if (const int error = fault(IoOperation::Write, file)) {
    errno = error;
    return -1;
  }
  while (!data.empty()) {
    const ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    // ::write may take only part of the data: if 4096 of 10000 bytes went out, the next round
    // sends the remaining 5904.
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

int FileIo::fsync(int fd, const std::filesystem::path& file) {
  if (const int error = fault(IoOperation::Sync, file)) {
    errno = error;
    return -1;
  }
  return ::fsync(fd);
}

int FileIo::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (const int error = fault(IoOperation::Rename, from)) {
    errno = error;
    return -1;
  }
  return ::rename(from.c_str(), to.c_str());
}

int FileIo::remove(const std::filesystem::path& file) {
  if (const int error = fault(IoOperation::Remove, file)) {
    errno = error;
    return -1;
  }
  return ::unlink(file.c_str());
}

bool sync_directory(FileIo& io, const std::filesystem::path& directory) {
  const std::filesystem::path folder = directory.empty() ? std::filesystem::path(".") : directory;
  const int fd = io.open(folder, O_RDONLY | O_DIRECTORY);
  // A folder that cannot be opened is let pass, unless the reason is a full, failing or read-only
  // disk.
  if (fd < 0) return errno != ENOSPC && errno != EIO && errno != EROFS;
  // EINVAL is how a file system says it cannot sync a directory. errno is read before ::close,
  // which could change it.
  const bool synced = io.fsync(fd, folder) == 0 || errno == EINVAL || errno == EBADF;
  ::close(fd);
  return synced;
}

std::filesystem::path damaged_file_name(const std::filesystem::path& file,
                                        std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  std::filesystem::path name = file;
  name += ".damaged-";
  name += stamp;
  return name;
}

std::filesystem::path keep_damaged_file(FileIo& io, const std::filesystem::path& file,
                                        std::chrono::system_clock::time_point when) {
  const std::filesystem::path base = damaged_file_name(file, when);
  std::filesystem::path target = base;
  std::error_code ec;
  // rename would silently replace an existing target, hence the search for a free name: with the
  // base name and "-2" taken, "-3" is used.
  for (int n = 2; std::filesystem::exists(target, ec) && n < 1000; ++n) {
    target = base;
    target += "-" + std::to_string(n);
  }
  if (io.rename(file, target) != 0) return {};
  return target;
}

FileIo& FileIo::system() {
  // Built on first use and shared by all callers from then on.
  static FileIo io;
  return io;
}

}  // namespace engine
