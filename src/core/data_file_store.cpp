/*
 * Finds the directories that can hold saved data, keeps byte files and parsed documents in them,
 * and recovers a document when its file is missing or damaged. Byte files go through `SaveData`,
 * which tries one directory after another, while documents go through `load_document` and
 * `save_document`, which stay with one directory. Both routes end in `write_atomically`, which
 * fills a temporary file and renames it over the old one. The directory list is computed once and
 * then shared by the lookups. Loading falls back from the file to its backup and then to the text
 * resource, and writes back what it recovered.
 */
#include "core/data_file_store.hpp"

#include "engine/file_io.hpp"
#include "engine/log.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace core {
namespace fs = std::filesystem;
using Path = DataFileStore::Path;

namespace {

// Keeps the errno value as the exception's code, so `save_document` can later turn the number into
// a readable reason instead of parsing the message.
[[noreturn]] void throw_errno(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

// A relative path that could step out of the data directory is refused outright.
bool is_inside_relative(const Path& relative) {
  // An absolute path has to be refused here because `directory / path` would drop the directory
  // and use the absolute path alone.
  if (relative.empty() || relative.has_root_name() || relative.has_root_directory()) return false;
  for (const Path& part : relative) {
    // Compares whole path parts, so "a/../b" is refused even though it would stay inside, while a
    // name such as "a..b" passes.
    if (part == "..") return false;
  }
  return true;
}

// The same directory spelt with or without a trailing separator counts once.
Path comparable(const Path& path) {
  Path normal = path.lexically_normal();
  // "/data/files/" normalises with its trailing separator and so has no filename; its parent path
  // is "/data/files". The root "/" has no relative part and is left alone.
  if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
  return normal;
}

// The whole file, or nothing with `reason` saying why.
std::optional<std::string> read_whole_file(const Path& file, std::string& reason) {
  std::error_code ec;
  if (!fs::exists(file, ec)) {
    reason = "the file does not exist";
    return std::nullopt;
  }
  const std::uintmax_t size = fs::file_size(file, ec);
  // A file of exactly 16777216 bytes still passes. When the size cannot be read, the check is
  // skipped and opening the file decides.
  if (!ec && size > kMaxDocumentBytes) {
    reason = fmt::format("the file is {} bytes, larger than any document of the game", size);
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    reason = std::string("cannot open it: ") + std::strerror(errno);
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    reason = "cannot read it";
    return std::nullopt;
  }
  return std::move(text).str();
}

// On success the codec has already replaced the caller's document. Only DocumentError counts as an
// unreadable file; any other exception passes on to the caller.
bool try_parse(const Path& file, const DocumentCodec& codec, std::string& reason) {
  const std::optional<std::string> text = read_whole_file(file, reason);
  if (!text) return false;
  try {
    codec.parse(*text, file.string());
    return true;
  } catch (const DocumentError& e) {
    reason = e.what();
    return false;
  }
}

}  // namespace

DataFileStore::DataFileStore(DataFileStoreSettings settings) : settings_(std::move(settings)) {}

// With no hook set, nothing is made to fail. Callers ask before the real operation and then raise
// the error themselves, so an injected failure takes the same cleanup path as a real one.
bool DataFileStore::fails(FileOperation operation, const Path& path) const {
  return settings_.fail_operation && settings_.fail_operation(operation, path);
}

// Tests by really creating a file rather than reading permission bits. Errors of any standard
// exception type count as not writable.
bool DataFileStore::IsDirectoryWritable(const Path& path) const {
  try {
    if (!fs::is_directory(path)) return false;
    if (fails(FileOperation::ProbeDirectory, path)) return false;
    // Unique per process and call; O_EXCL guarantees the probe never touches an existing file.
    static std::atomic<unsigned> probe_counter{0};
    // The first probe of process 4211 is named ".probe-4211-0" and the next ".probe-4211-1"; the
    // counter is shared by all stores in the process.
    const Path probe = path / (".probe-" + std::to_string(::getpid()) + "-" + std::to_string(probe_counter++));
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    // A directory that accepts a file but won't delete it is reported as not writable.
    return ::unlink(probe.c_str()) == 0;
  } catch (const std::exception&) {
    return false;
  }
}

std::optional<Path> DataFileStore::GetPersistentDataPath(const std::vector<std::string>& components) const {
  Path path = settings_.filesystem_root;
  for (const std::string& component : components) path /= component;
  try {
    // Only the last component may be created. For ".../Android/data/<id>/files" the <id> folder
    // must already be there, otherwise the candidate is passed over without leaving new folders
    // behind.
    if (!fs::is_directory(path.parent_path())) return std::nullopt;
    if (!fs::exists(path)) {
      engine::log::info("creating directory: {}", path.string());
      if (fails(FileOperation::CreateDirectory, path)) throw_errno(EACCES, "cannot create " + path.string());
      fs::create_directory(path);
    }
    if (IsDirectoryWritable(path)) return path;
    engine::log::warn("persistent data path not writable: {}", path.string());
    return std::nullopt;
  } catch (const std::exception& e) {
    engine::log::error("{}", e.what());
    return std::nullopt;
  }
}

std::optional<Path> DataFileStore::persistentDataPathInternal() const {
  // The platform directory is returned here without a writability probe, unlike the candidates
  // below.
  if (settings_.in_editor || !settings_.playing) {
    if (settings_.platform_data_path.empty()) return std::nullopt;
    return settings_.platform_data_path;
  }
  const std::string& id = settings_.application_identifier;
  if (auto path = GetPersistentDataPath({"storage", "emulated", "0", "Android", "data", id, "files"})) return path;
  return GetPersistentDataPath({"data", "data", id, "files"});
}

std::optional<Path> DataFileStore::persistentDataPathExternal() const {
  if (settings_.in_editor || !settings_.playing) return std::nullopt;
  const std::string& id = settings_.application_identifier;
  // The order is the preference: the first candidate that exists or can be created, and is
  // writable, ends the search.
  for (const auto& [first, second] : {std::pair{"storage", "sdcard0"}, {"storage", "sdcard1"}, {"mnt", "sdcard"}}) {
    if (auto path = GetPersistentDataPath({first, second, "Android", "data", id, "files"})) return path;
  }
  return std::nullopt;
}

// The order of this list matters: its front is the data directory, lookups return the earliest
// match, and `SaveData` takes an index into it. An empty result is kept too, so storage that
// appears later is not noticed by this store.
const std::vector<Path>& DataFileStore::persistentDataPaths() {
  if (!paths_) {
    std::vector<Path> list;
    auto append = [&list](const std::optional<Path>& path) {
      if (!path || path->empty()) return;
      for (const Path& listed : list) {
        // In the editor the internal path is the platform directory itself, so the third append
        // below finds it listed and drops it.
        if (comparable(listed) == comparable(*path)) return;
      }
      list.push_back(*path);
    };
    append(persistentDataPathInternal());
    append(persistentDataPathExternal());
    if (!settings_.platform_data_path.empty()) append(settings_.platform_data_path);
    paths_ = std::move(list);
  }
  return *paths_;
}

std::optional<Path> DataFileStore::persistentDataPath() {
  const auto& paths = persistentDataPaths();
  if (paths.empty()) return std::nullopt;
  return paths.front();
}

std::optional<Path> DataFileStore::GetPersistentFile(const Path& relativePath) {
  // Tested before the list is requested, because building the list probes directories and may
  // create one.
  if (relativePath.empty() || !is_inside_relative(relativePath)) return std::nullopt;
  for (const Path& directory : persistentDataPaths()) {
    if (FileExists(directory, relativePath)) return directory / relativePath;
  }
  return std::nullopt;
}

bool DataFileStore::FileExists(const Path& path, const Path& relativePath) const {
  std::error_code ec;
  return fs::is_directory(path, ec) && fs::is_regular_file(path / relativePath, ec);
}

// Overwrites the copy that lookups would find first, so the data stays where it is. If that write
// fails, all directories are tried from index 0, including the one that just failed.
bool DataFileStore::SaveData(const Path& relativePath, std::string_view data) {
  std::vector<Path> stale_copies;
  if (auto existing = GetPersistentFile(relativePath)) {
    try {
      write_atomically(*existing, data, nullptr);
      return true;
    } catch (const std::exception& e) {
      engine::log::warn("couldn't save data to: {}", existing->string());
      engine::log::error("{}", e.what());
      // The old copy is intact (writes are atomic); it is dropped only once a newer one is stored.
      stale_copies.push_back(*existing);
    }
  }
  return save_from(relativePath, data, 0, stale_copies);
}

// Starts at `pathIndex` and leaves earlier directories alone; an index at or past the end of the
// list writes nothing and returns false.
bool DataFileStore::SaveData(const Path& relativePath, std::string_view data, std::size_t pathIndex) {
  std::vector<Path> stale_copies;
  return save_from(relativePath, data, pathIndex, stale_copies);
}

// Tries each directory from `pathIndex` on until one takes the data. `stale_copies` collects files
// that still hold older data, and they are removed only after a write has succeeded, so some copy
// exists throughout.
bool DataFileStore::save_from(const Path& relativePath, std::string_view data, std::size_t pathIndex,
                              std::vector<Path>& stale_copies) {
  if (!is_inside_relative(relativePath)) {
    engine::log::warn("couldn't save data to: {}", relativePath.string());
    engine::log::error("not a path inside a data directory: {}", relativePath.string());
    return false;
  }
  const std::vector<Path>& directories = persistentDataPaths();
  for (std::size_t index = pathIndex; index < directories.size(); ++index) {
    const Path path = directories[index] / relativePath;
    try {
      const Path parent = path.parent_path();
      if (!fs::is_directory(parent)) {
        engine::log::info("creating directory: {}", parent.string());
        if (fails(FileOperation::CreateDirectory, parent)) throw_errno(EACCES, "cannot create " + parent.string());
        fs::create_directories(parent);
      }
      write_atomically(path, data, nullptr);
      // An older copy in an earlier directory would hide this one from GetPersistentFile.
      for (const Path& stale : stale_copies) {
        std::error_code ec;
        // The retry may have succeeded at the very path that failed before, and the comparison
        // keeps that new file from being deleted. A path listed twice does no harm, since the
        // second removal finds nothing. Removal errors don't turn the save into a failure.
        if (stale != path && fs::remove(stale, ec)) engine::log::info("removed outdated copy: {}", stale.string());
      }
      return true;
    } catch (const std::exception& e) {
      engine::log::warn("couldn't save data to: {}", path.string());
      engine::log::error("{}", e.what());
      std::error_code ec;
      // A file still here after a failed write is the earlier version, so it joins the list for
      // removal once a later directory succeeds.
      if (fs::exists(path, ec)) stale_copies.push_back(path);
    }
  }
  engine::log::warn("couldn't save data to any persistent data path");
  return false;
}

Path DataFileStore::backup_path(const Path& file) {
  Path backup = file;
  backup += ".bak";
  return backup;
}

// The order is what protects the old copy: write, flush and close the temporary file, stage the
// backup, then rename. Any failure before the rename throws with the old file still in place. A
// null `keep_backup` skips the backup, as byte files do.
void DataFileStore::write_atomically(const Path& file, std::string_view data, const DocumentCodec* keep_backup) const {
  engine::FileIo& io = this->io();
  // The temporary file sits beside its target because a rename can't cross file systems.
  Path temporary = file;
  temporary += ".tmp";
  const int fd = io.open(temporary, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) throw_errno(errno, "cannot create " + temporary.string());
  try {
    if (fails(FileOperation::WriteFile, file)) {
      // Leaves a truly partial temporary file, 5 of 11 bytes for example, so the cleanup below is
      // exercised as after a real interruption.
      io.write_all(fd, data.substr(0, data.size() / 2), temporary);
      throw_errno(EIO, "write interrupted: " + temporary.string());
    }
    if (io.write_all(fd, data, temporary) != 0) throw_errno(errno, "cannot write " + temporary.string());
    if (io.fsync(fd, temporary) != 0) throw_errno(errno, "cannot flush " + temporary.string());
  } catch (...) {
    ::close(fd);
    ::unlink(temporary.c_str());
    throw;
  }
  // Close can report a delayed write error, so it is checked before the rename. It stands outside
  // the try block so that a failed close is not followed by a second one. The error number is
  // saved before unlink can change it.
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    throw_errno(error, "cannot close " + temporary.string());
  }

  if (keep_backup) {
    // The copy about to be replaced becomes the backup, but only if it is a readable document.
    std::string reason;
    std::error_code ec;
    if (fs::is_regular_file(file, ec)) {
      const std::optional<std::string> previous = read_whole_file(file, reason);
      if (previous && keep_backup->is_valid(*previous)) {
        const Path backup = backup_path(file);
        Path backup_temporary = backup;
        backup_temporary += ".tmp";
        ::unlink(backup_temporary.c_str());
        // A hard link gives the current contents a second name without copying them. Renaming the
        // new file over the old name later leaves those contents reachable through the backup.
        // Staging under ".bak.tmp" keeps the earlier backup until the new one is complete.
        bool staged = ::link(file.c_str(), backup_temporary.c_str()) == 0;
        if (!staged) {
          // File systems without hard links get a written copy instead.
          const int bfd = io.open(backup_temporary, O_WRONLY | O_CREAT | O_TRUNC, 0644);
          if (bfd >= 0) {
            staged = io.write_all(bfd, *previous, backup_temporary) == 0 && io.fsync(bfd, backup_temporary) == 0;
            // Close comes first in the expression so the descriptor is released even when the
            // write failed.
            staged = ::close(bfd) == 0 && staged;
          }
        }
        // A failed backup only warns and the save goes on. The unlink afterwards clears a
        // leftover, including the case where the file and its backup are already links to the same
        // data, for which a POSIX rename succeeds without removing the old name.
        if (!staged || io.rename(backup_temporary, backup) != 0)
          engine::log::warn("couldn't keep a backup of: {}", file.string());
        ::unlink(backup_temporary.c_str());
      } else if (previous) {
        engine::log::warn("{} is damaged; the earlier backup is kept", file.string());
      }
    }
  }

  if (fails(FileOperation::ReplaceFile, file)) {
    ::unlink(temporary.c_str());
    throw_errno(EIO, "cannot replace " + file.string());
  }
  if (io.rename(temporary, file) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    throw_errno(error, "cannot replace " + file.string());
  }
  // The rename changes the directory, not the file, so flushing the file earlier doesn't cover it.
  engine::sync_directory(io, file.parent_path());
}

std::optional<Path> DataFileStore::document_directory(DocumentDirectory which) {
  if (which == DocumentDirectory::DataDirectory) return persistentDataPath();
  if (settings_.platform_data_path.empty()) return std::nullopt;
  return settings_.platform_data_path;
}

// Ends in one of four ways: the file parses, a first use seeds it, the backup restores it, or the
// resource replaces it. Exceptions from `seed` leave this method; failed writes don't.
void DataFileStore::load_document(const DocumentInfo& info, engine::Prefs& prefs,
                                  const engine::TextResources& resources, const DocumentCodec& codec) {
  // Setting the flag early doesn't strand an owner whose seeding failed: on the next load the file
  // is absent, the first-use branch is skipped, and the recovery path below ends in the resource
  // again.
  const bool first_use = !info.once_key.is_set(prefs);
  // The flag goes first, as it always has: a failure below never makes this owner seed twice.
  if (first_use) info.once_key.write(prefs, 1);

  const std::optional<Path> directory = document_directory(info.directory);
  if (!directory) {
    engine::log::error("no persistent data path for {}; using the resource \"{}\" without storing it",
                       info.file_name, info.resource_name);
    seed(info, std::nullopt, resources, codec);
    return;
  }
  const Path file = *directory / info.file_name;
  const Path backup = backup_path(file);

  std::string reason;
  if (try_parse(file, codec, reason)) {
    // Another owner has seeded it already; seeding again would wipe what the player earned.
    if (first_use) engine::log::info("keeping existing {}; not seeding it again", file.string());
    return;
  }

  std::error_code ec;
  // An existing backup rules out plain seeding even on first use, since it may hold progress worth
  // restoring.
  if (first_use && !fs::exists(file, ec) && !fs::exists(backup, ec)) {
    engine::log::info("seeding {} from the resource \"{}\"", file.string(), info.resource_name);
    seed(info, file, resources, codec);
    return;
  }

  engine::log::warn("{} could not be read: {}", file.string(), reason);
  // Whatever replaces it below, the damaged file itself is kept for whoever wants to look at it; a
  // file that cannot be put aside is not replaced, and the game goes on with a copy in memory.
  const bool replaceable = !fs::exists(file, ec) || keep_damaged(file, reason);
  const std::optional<Path> target = replaceable ? std::optional<Path>(file) : std::nullopt;
  std::string backup_reason;
  if (try_parse(backup, codec, backup_reason)) {
    engine::log::warn("restored {} from its backup {}", file.string(), backup.string());
    if (target) store_recovered(info, *target, codec);
    return;
  }
  engine::log::warn("no usable backup {} ({}); seeding {} from the resource \"{}\"", backup.string(), backup_reason,
                    file.string(), info.resource_name);
  seed(info, target, resources, codec);
}

// Parses the resource into the caller's document before storing, so what lands on disk is the
// document serialised again, not the resource text. Without `file` the document lives in memory
// only.
void DataFileStore::seed(const DocumentInfo& info, const std::optional<Path>& file,
                         const engine::TextResources& resources, const DocumentCodec& codec) {
  const std::optional<std::string> text = resources.load_text(info.resource_name);
  if (!text)
    throw DocumentError(fmt::format("{}: the text resource \"{}\" is missing", info.file_name, info.resource_name));
  codec.parse(*text, "resource " + info.resource_name);
  if (file) store_recovered(info, *file, codec);
}

void DataFileStore::store_recovered(const DocumentInfo& info, const Path& file, const DocumentCodec& codec) {
  // The game goes on with the document in memory even when storage refuses the write.
  try {
    // Works out the path again from `info`; `file` serves only the message.
    save_document(info, codec);
  } catch (const DocumentError& e) {
    engine::log::error("{} is kept in memory only: {}", file.string(), e.what());
  }
}

// The false result makes `load_document` drop its target, so the damaged file is not overwritten.
bool DataFileStore::keep_damaged(const Path& file, const std::string& reason) const {
  const auto now = settings_.wall_clock ? settings_.wall_clock() : std::chrono::system_clock::now();
  const Path kept = engine::keep_damaged_file(io(), file, now);
  if (kept.empty()) {
    engine::log::error("{} is damaged ({}) and cannot be kept aside ({}); it is left as it is", file.string(), reason,
                       engine::describe_io_error(errno));
    return false;
  }
  engine::log::warn("{} is damaged ({}); it is kept as {}", file.string(), reason, kept.string());
  return true;
}

void DataFileStore::save_document(const DocumentInfo& info, const DocumentCodec& codec) {
  const std::optional<Path> directory = document_directory(info.directory);
  if (!directory) {
    engine::log::warn("couldn't save data to any persistent data path");
    throw DocumentError(fmt::format("{}: there is no persistent data path to save it in", info.file_name));
  }
  const Path file = *directory / info.file_name;
  // A document its readers would refuse is never stored over a good one.
  if (codec.problem) {
    // Checked before any disk access, so a refused document changes neither the file nor its
    // backup.
    if (auto problem = codec.problem()) {
      engine::log::error("{} is not saved: {}", file.string(), *problem);
      throw DocumentError(fmt::format("couldn't save {}: not a valid document: {}", file.string(), *problem));
    }
  }
  try {
    if (!fs::is_directory(*directory)) {
      engine::log::info("creating directory: {}", directory->string());
      if (fails(FileOperation::CreateDirectory, *directory))
        throw_errno(EACCES, "cannot create " + directory->string());
      // Creates missing parent folders as well, which matters for the platform directory because
      // it is never probed or created beforehand.
      fs::create_directories(*directory);
    }
    write_atomically(file, codec.serialize(), &codec);
    save_problem_.reset();
  } catch (const std::exception& e) {
    engine::log::warn("couldn't save data to: {}", file.string());
    engine::log::error("{}", e.what());
    // Filesystem exceptions derive from `system_error`, so a failed directory creation also gets
    // its reason from the error code. Other exceptions supply their own text.
    const auto* system = dynamic_cast<const std::system_error*>(&e);
    save_problem_ = system ? engine::describe_io_error(system->code().value()) : std::string(e.what());
    // Every standard exception from the write leaves as DocumentError, the one type
    // `store_recovered` catches to carry on in memory.
    throw DocumentError(fmt::format("couldn't save {}: {}", file.string(), e.what()));
  }
}

}  // namespace core
