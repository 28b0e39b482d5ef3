#pragma once
// The seam every save goes through: opening, writing, syncing, renaming and removing files. The game
// runs on the system's own calls; a test hands the stores a FileIo that fails chosen operations,
// so every error path of a save can be driven on purpose instead of waiting for a bad disk.
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

/// The operations a FileIo may refuse.
enum class IoOperation { Open, Write, Sync, Rename, Remove };

std::string_view to_string(IoOperation operation);

/// The player-facing reason for an errno value of a failed save ("the disk is full").
std::string describe_io_error(int error);

class FileIo {
 public:
  virtual ~FileIo() = default;

  /// Asked before every operation: 0 lets it run, an errno value makes it fail with that error.
  /// `file` is the file operated on (for a rename, its source).
  virtual int fault(IoOperation operation, const std::filesystem::path& file) {
    (void)operation;
    (void)file;
    return 0;
  }

  // The calls themselves, POSIX style: -1 with errno set on failure. EINTR is retried inside.
  int open(const std::filesystem::path& file, int flags, int mode = 0644);
  /// Writes all of `data` or fails; a failure may leave part of it written.
  int write_all(int fd, std::string_view data, const std::filesystem::path& file);
  int fsync(int fd, const std::filesystem::path& file);
  int rename(const std::filesystem::path& from, const std::filesystem::path& to);
  int remove(const std::filesystem::path& file);

  /// The system's calls, never failing on purpose.
  static FileIo& system();
};

/// Makes the renames in `directory` durable. File systems that cannot sync a folder are
/// tolerated; a refused sync answers false.
bool sync_directory(FileIo& io, const std::filesystem::path& directory);

/// The name a damaged `file` is kept under: "Missions.xml.damaged-20250102-030405" (UTC).
std::filesystem::path damaged_file_name(const std::filesystem::path& file,
                                        std::chrono::system_clock::time_point when);

/// Renames a damaged `file` out of the way under `damaged_file_name` (with "-2", "-3", ... when
/// that name is taken), so that what is written in its place never destroys it. Answers the new
/// name, or an empty path (errno set) when the rename failed.
std::filesystem::path keep_damaged_file(FileIo& io, const std::filesystem::path& file,
                                        std::chrono::system_clock::time_point when);

}  // namespace engine
