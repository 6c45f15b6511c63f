/*
 * Whole-file reads and atomic replacement of the settings file, built on POSIX calls, with every
 * failure thrown as a SettingsError whose message joins a phrase, the path and the errno text.
 * loadFile reads through one descriptor and stamps the file with fstat on that descriptor, then
 * hands the descriptor back inside the LoadedFile. replaceFile writes a temporary file beside the
 * target through writeAll, syncs it, renames it over the target and syncs the folder. It then
 * describes the result as loadFile would, using the temporary file's still-open descriptor. The
 * only shared state is injectedWriteError, which writeAll reads on every call.
 */
#include "platform/SettingsFile.h"

#include "platform/SettingsStore.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace pv::platform::settings_file {
namespace {

// An errno value; while it is non-zero, writeAll writes only half its bytes and then reports this
// value.
std::atomic<int> injectedWriteError{0};

std::string reason(int errorNumber) {
    return std::generic_category().message(errorNumber);
}

[[noreturn]] void fail(std::string_view what, const std::filesystem::path& file, int errorNumber) {
    throw SettingsError(std::string(what) + " " + file.string() + ": " + reason(errorNumber));
}

bool sameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// FileStamp fields in order: device, inode, size, modification time and status-change time.
FileStamp stampFrom(const struct stat& info) {
    return {info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

// Writes all bytes or returns the errno value that stopped it (0 on success).
int writeAll(int descriptor, std::string_view bytes) {
    // With an injected error, 1001 bytes become a limit of 500, and the injected errno is returned
    // even though those writes succeeded.
    std::size_t limit = bytes.size();
    const int injected = injectedWriteError.load();
    if (injected != 0)
        limit /= 2;
    std::size_t done = 0;
    while (done < limit) {
        // A short write is not an error: the loop goes on from the new offset until the limit is
        // reached.
        const ssize_t written = ::write(descriptor, bytes.data() + done, limit - done);
        if (written < 0) {
            // A signal interrupted the call before anything was written, so the same write is
            // simply tried again.
            if (errno == EINTR)
                continue;
            return errno;
        }
        done += std::size_t(written);
    }
    return injected;
}

// Makes the rename itself durable; a folder that cannot be synced does not undo the write.
void syncFolder(const std::filesystem::path& folder) {
    // An empty parent path means the file was named without a folder, so the current folder is
    // synced; a failed open or fsync is ignored.
    const OpenFile handle(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (handle.descriptor() >= 0)
        ::fsync(handle.descriptor());
}

} // namespace

bool FileStamp::operator==(const FileStamp& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           sameTime(modified, other.modified) && sameTime(changed, other.changed);
}

// The moved-from object is left at -1, so its destructor closes nothing.
OpenFile::OpenFile(OpenFile&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept {
    // Without this check a self-move would close the descriptor and then keep the closed number.
    if (this != &other) {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

OpenFile::~OpenFile() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

std::optional<FileStamp> stampOf(const std::filesystem::path& file) {
    struct stat info {};
    // stat follows symbolic links, so the stamp describes the link's target, as loadFile's open
    // does.
    if (::stat(file.c_str(), &info) != 0)
        return std::nullopt;
    return stampFrom(info);
}

LoadedFile loadFile(const std::filesystem::path& file) {
    LoadedFile loaded;
    loaded.handle = OpenFile(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    const int descriptor = loaded.handle.descriptor();
    if (descriptor < 0) {
        // A missing file is not an error: exists stays false, bytes stay empty and the handle
        // stays -1.
        if (errno == ENOENT)
            return loaded;
        fail("Cannot read the settings file", file, errno);
    }
    struct stat info {};
    // The stamp comes from the open descriptor rather than the path, so it describes exactly the
    // file whose bytes are read, even if another file is renamed over the path meanwhile.
    if (::fstat(descriptor, &info) != 0)
        fail("Cannot read the settings file", file, errno);
    loaded.exists = true;
    loaded.stamp = stampFrom(info);
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            fail("Cannot read the settings file", file, errno);
        }
        loaded.bytes.append(buffer, std::size_t(got));
    }
    return loaded;
}

LoadedFile replaceFile(const std::filesystem::path& file, std::string_view bytes) {
    // mkostemp replaces the six X characters in a writable NUL-terminated buffer, hence the
    // vector. The temporary file sits in the target's folder, so the rename stays on one file
    // system.
    std::string pattern = file.string() + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkostemp creates the file with mode 0600: the settings hold passwords, scrambled only.
    OpenFile temporary(::mkostemp(name.data(), O_CLOEXEC));
    if (temporary.descriptor() < 0)
        fail("Cannot save the settings file", file, errno);

    // Each step runs only if all earlier ones succeeded, so the first errno is the one reported.
    int error = writeAll(temporary.descriptor(), bytes);
    if (error == 0 && ::fsync(temporary.descriptor()) != 0)
        error = errno;
    if (error == 0 && ::rename(name.data(), file.c_str()) != 0)
        error = errno;
    // If the rename did not happen, the old file still stands; only the temporary name is removed.
    if (error != 0) {
        ::unlink(name.data());
        fail("Cannot save the settings file", file, error);
    }
    syncFolder(file.parent_path());

    LoadedFile written;
    written.exists = true;
    written.bytes = std::string(bytes);
    struct stat info {};
    // After the rename this descriptor is the file at the path. If fstat fails, the stamp stays
    // all zeros, which no later stampOf matches, so the next read reloads.
    if (::fstat(temporary.descriptor(), &info) == 0)
        written.stamp = stampFrom(info);
    written.handle = std::move(temporary);
    return written;
}

void createPrivateFolder(const std::filesystem::path& folder) {
    std::error_code ignored;
    // An error while checking is treated as "not there", and mkdir below decides.
    if (folder.empty() || std::filesystem::exists(folder, ignored))
        return;
    // Parents are made first; the comparison stops the recursion at the root, whose parent is
    // itself.
    if (folder.has_parent_path() && folder.parent_path() != folder)
        createPrivateFolder(folder.parent_path());
    // EEXIST is accepted because the folder may have appeared since the check.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        fail("Cannot create the settings folder", folder, errno);
}

std::filesystem::path writeTarget(const std::filesystem::path& file) {
    std::error_code error;
    // A plain file, a missing path or one whose status cannot be read is used as it is.
    if (!std::filesystem::is_symlink(file, error))
        return file;
    // weakly_canonical resolves the whole link chain; if that fails, the link path itself is
    // returned.
    std::filesystem::path target = std::filesystem::weakly_canonical(file, error);
    return error ? file : target;
}

void failWritesForTesting(int errorNumber) {
    injectedWriteError.store(errorNumber);
}

} // namespace pv::platform::settings_file
