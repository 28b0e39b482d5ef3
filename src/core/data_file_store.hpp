#pragma once
// The data file store: finds a writable data directory, keeps byte files and the game's XML
// documents in it, seeds a document from its text resource on first use, and saves atomically
// so that an interrupted save never destroys the previous copy.
#include "core/document_error.hpp"
#include "core/saved_keys.hpp"
#include "engine/file_io.hpp"
#include "engine/prefs.hpp"
#include "engine/text_resources.hpp"

#include <chrono>
#include <concepts>
#include <cstdint>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

/// Disk operations of the store that a test may make fail (see `DataFileStoreSettings::fail_operation`).
enum class FileOperation {
  CreateDirectory,  ///< creating a data directory or a file's directory
  ProbeDirectory,   ///< the writability probe of a directory
  WriteFile,        ///< writing the temporary copy (fails after half of the bytes)
  ReplaceFile,      ///< renaming the temporary copy over the file
};

struct DataFileStoreSettings {
  /// Candidate directories ("storage/emulated/0/...") are looked for under this folder.
  std::filesystem::path filesystem_root = "/";
  /// The platform's own data directory; empty when the platform has none.
  std::filesystem::path platform_data_path{};
  /// Names the application's folder inside the candidate directories.
  std::string application_identifier = "com.graylock.operative";
  /// Inside the editor, or when the game is not playing, only the platform's directory is used.
  bool in_editor = false;
  bool playing = true;
  /// Fault injection for tests: asked before each disk operation; answering true makes it fail.
  std::function<bool(FileOperation, const std::filesystem::path&)> fail_operation{};
  /// The file operations the store's saves run on; the system's when null.
  engine::FileIo* io = nullptr;
  /// Dates the name of a damaged file kept aside; the system clock when empty.
  std::function<std::chrono::system_clock::time_point()> wall_clock{};
};

/// The largest document file the store reads: many times any catalogue, so a file this big is
/// damage, and refusing it keeps a runaway file from taking the memory.
inline constexpr std::uintmax_t kMaxDocumentBytes = 16u * 1024u * 1024u;

/// Which directory an owner keeps its document in.
enum class DocumentDirectory {
  DataDirectory,          ///< the first directory of the store's list
  PlatformDataDirectory,  ///< the platform's own data directory
};

/// Everything that tells one owner's document apart: file, seed resource, one-shot key, directory.
struct DocumentInfo {
  std::string file_name;      ///< "Weapons.xml"
  std::string resource_name;  ///< "Weapon"
  keys::IntKey once_key;      ///< saved flag set once the owner has seeded the file
  DocumentDirectory directory = DocumentDirectory::DataDirectory;
};

/// How the store reads and writes one document type without knowing it.
struct DocumentCodec {
  /// Replaces the caller's document with the one in `text`; throws DocumentError naming `source`
  /// when the text is not a document or not a valid one.
  std::function<void(std::string_view text, std::string_view source)> parse;
  /// The caller's document as stored text.
  std::function<std::string()> serialize;
  /// True when `text` holds a readable, valid document (a damaged file never becomes the backup).
  std::function<bool(std::string_view text)> is_valid;
  /// Why the caller's document must not be stored, or nothing (may be empty: always storable).
  std::function<std::optional<std::string>()> problem{};
};

/// A record type the store can keep: `Document::from_xml(text, source)` and `document.to_xml()`.
template <typename Document>
concept StoredDocument = std::default_initializable<Document> &&
                         requires(const Document& document, std::string_view text) {
                           { Document::from_xml(text, text) } -> std::same_as<Document>;
                           { document.to_xml() } -> std::same_as<std::string>;
                         };

/// A document that can also tell when it breaks the rules its readers rely on (record counts,
/// one equipped weapon per group): such a file loads like a damaged one.
template <typename Document>
concept CheckedDocument = requires(const Document& document) {
  { document.invalid_reason() } -> std::same_as<std::optional<std::string>>;
};

/// Why `document` breaks its readers' rules, or nothing (always nothing for unchecked types).
template <StoredDocument Document>
std::optional<std::string> document_problem(const Document& document) {
  if constexpr (CheckedDocument<Document>) return document.invalid_reason();
  else return std::nullopt;
}

/// Reads a document and checks it: throws DocumentError naming `source` for a text that does not
/// parse and for a document that breaks its rules.
template <StoredDocument Document>
Document read_checked_document(std::string_view text, std::string_view source) {
  Document document = Document::from_xml(text, source);
  if (auto problem = document_problem(document))
    throw DocumentError(std::string(source) + ": not a valid document: " + *problem);
  return document;
}

/// One store serves every owner of a document; the app makes one and hands it around.
class DataFileStore {
 public:
  using Path = std::filesystem::path;

  explicit DataFileStore(DataFileStoreSettings settings);

  const DataFileStoreSettings& settings() const { return settings_; }

  /// True when `path` is a directory in which a probe file can be created and deleted.
  bool IsDirectoryWritable(const Path& path) const;
  /// The directory made of `components` under the filesystem root, created when only its last
  /// part is missing, when it is writable; nothing otherwise (errors are logged, never thrown).
  std::optional<Path> GetPersistentDataPath(const std::vector<std::string>& components) const;
  std::optional<Path> persistentDataPathInternal() const;
  std::optional<Path> persistentDataPathExternal() const;
  /// Internal, external and platform directory, each once; computed on first use, then kept.
  const std::vector<Path>& persistentDataPaths();
  /// The data directory: the first listed directory, or nothing.
  std::optional<Path> persistentDataPath();
  /// The first listed directory's copy of `relativePath`; nothing for an empty path (no disk access).
  std::optional<Path> GetPersistentFile(const Path& relativePath);
  bool FileExists(const Path& path, const Path& relativePath) const;
  /// Writes `data` over the existing copy, else into the first directory that takes it.
  /// Writes are atomic: a failed write leaves the previous copy as it was.
  bool SaveData(const Path& relativePath, std::string_view data);
  bool SaveData(const Path& relativePath, std::string_view data, std::size_t pathIndex);

  /// The directory of an owner's document, or nothing when there is none.
  std::optional<Path> document_directory(DocumentDirectory which);
  /// The backup kept beside a document file ("Weapons.xml.bak").
  static Path backup_path(const Path& file);

  /// Loads an owner's document: from its file once the one-shot key is set (falling back to the
  /// backup, then to the resource, when the file is missing or damaged); on first use keeps a
  /// readable existing file and otherwise seeds it from the resource. Throws DocumentError only
  /// when the resource itself is missing or unreadable.
  void load_document(const DocumentInfo& info, engine::Prefs& prefs, const engine::TextResources& resources,
                     const DocumentCodec& codec);
  /// Replaces an owner's document file atomically, keeping the previous readable copy as backup.
  /// Throws DocumentError when it cannot be written or the document is not valid; the previous
  /// file is then untouched.
  void save_document(const DocumentInfo& info, const DocumentCodec& codec);

  /// Why the last document save failed ("the disk is full"), until a later one succeeds.
  std::optional<std::string> save_problem() const { return save_problem_; }

  template <StoredDocument Document>
  Document load(const DocumentInfo& info, engine::Prefs& prefs, const engine::TextResources& resources) {
    Document document;
    DocumentCodec codec = codec_for<Document>(document);
    codec.parse = [&document](std::string_view text, std::string_view source) {
      document = read_checked_document<Document>(text, source);
    };
    load_document(info, prefs, resources, codec);
    return document;
  }

  template <StoredDocument Document>
  void save(const DocumentInfo& info, const Document& document) {
    save_document(info, codec_for<Document>(document));
  }

 private:
  // Serialising and validating; `load` adds the parse step that fills its own document.
  template <StoredDocument Document>
  static DocumentCodec codec_for(const Document& document) {
    return DocumentCodec{
        .parse = {},
        .serialize = [&document] { return document.to_xml(); },
        .is_valid = [](std::string_view text) {
          try {
            (void)read_checked_document<Document>(text, "backup check");
            return true;
          } catch (const DocumentError&) {
            return false;
          }
        },
        .problem = [&document] { return document_problem(document); },
    };
  }

  engine::FileIo& io() const { return settings_.io != nullptr ? *settings_.io : engine::FileIo::system(); }

  bool fails(FileOperation operation, const Path& path) const;
  bool save_from(const Path& relativePath, std::string_view data, std::size_t pathIndex,
                 std::vector<Path>& stale_copies);
  void write_atomically(const Path& file, std::string_view data, const DocumentCodec* keep_backup) const;
  void seed(const DocumentInfo& info, const std::optional<Path>& file, const engine::TextResources& resources,
            const DocumentCodec& codec);
  void store_recovered(const DocumentInfo& info, const Path& file, const DocumentCodec& codec);
  bool keep_damaged(const Path& file, const std::string& reason) const;

  DataFileStoreSettings settings_;
  std::optional<std::vector<Path>> paths_;
  std::optional<std::string> save_problem_;
};

}  // namespace core
