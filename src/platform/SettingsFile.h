#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

// File access beneath the settings store: whole-file reads that remember which file they read,
// and atomic replacement. Errors are reported as pv::platform::SettingsError.
namespace pv::platform::settings_file {

// Tells whether the file at a path is still the one read before. Files are only ever replaced by
// rename, so a new content comes with a new inode; size and times catch edits made in place.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileStamp& other) const;
};

// An open file descriptor, closed on destruction.
class OpenFile {
public:
    OpenFile() = default;
    explicit OpenFile(int descriptor) : descriptor_(descriptor) {}
    OpenFile(OpenFile&& other) noexcept;
    OpenFile& operator=(OpenFile&& other) noexcept;
    ~OpenFile();

    int descriptor() const { return descriptor_; }

private:
    int descriptor_ = -1;
};

struct LoadedFile {
    bool exists = false;
    std::string bytes;
    FileStamp stamp;
    // Held open while the stamp is remembered, so that the inode number cannot be reused by a
    // later file and make a changed file look unchanged.
    OpenFile handle;
};

// The stamp of the file at the path now; nothing when there is none (or it cannot be examined).
std::optional<FileStamp> stampOf(const std::filesystem::path& file);

// Reads the whole file. A missing file gives exists = false; a file that exists but cannot be read
// throws SettingsError.
LoadedFile loadFile(const std::filesystem::path& file);

// Replaces the file with the bytes in one step (temporary file beside it, written, synced, renamed
// over it), readable and writable by the owner alone. On failure the old file is untouched, the
// temporary file removed and SettingsError thrown. Returns the new file as loadFile would.
LoadedFile replaceFile(const std::filesystem::path& file, std::string_view bytes);

// Creates the folder and any missing parents, readable by the owner alone.
void createPrivateFolder(const std::filesystem::path& folder);

// The file a write must replace: the target of a symbolic link, so that the link stays.
std::filesystem::path writeTarget(const std::filesystem::path& file);

// Test seam: while set to an errno value, every replaceFile writes half of its bytes and then fails
// with that error, as on a full disk. 0 ends it.
void failWritesForTesting(int errorNumber);

} // namespace pv::platform::settings_file
