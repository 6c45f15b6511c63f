/*
 * Sets up a scratch file in a fresh private directory and keeps it until destruction. Appends
 * gather in pending_ until a block is full, then go to the file with pwrite at offset written_.
 * map() flushes first, so the mapping covers every appended byte. The destructor closes the
 * descriptor and removes the file and then its directory.
 */
#include "platform/TempFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace pv::platform {

namespace {

[[noreturn]] void throwErrno(const std::string& what, const std::filesystem::path& path) {
    throw std::system_error(errno, std::generic_category(), what + " " + path.string());
}

// $TMPDIR as the user set it, else /tmp.
std::filesystem::path temporaryDirectory() {
    const char* set = std::getenv("TMPDIR");
    return set && *set ? std::filesystem::path(set) : std::filesystem::path("/tmp");
}

} // namespace

TempFile::TempFile(const std::string& fileName) {
    if (fileName.empty() || fileName.find('/') != std::string::npos || fileName == "." ||
        fileName == "..")
        throw std::system_error(std::make_error_code(std::errc::invalid_argument),
                                "Not a plain file name: \"" + fileName + "\"");
    std::string pattern = (temporaryDirectory() / "pv-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX of pattern in place, so afterwards pattern holds the name of the
    // created directory.
    if (!mkdtemp(pattern.data()))
        throwErrno("Cannot create a private temporary directory in", pattern);
    directory_ = pattern;
    path_ = directory_ / fileName;
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        // rmdir may change errno, so the open failure's value is saved and restored for throwErrno
        // to report.
        const int error = errno;
        ::rmdir(directory_.c_str());
        errno = error;
        throwErrno("Cannot create the temporary file", path_);
    }
}

TempFile::~TempFile() {
    ::close(fd_);
    ::unlink(path_.c_str());
    ::rmdir(directory_.c_str());
}

void TempFile::append(std::string_view bytes) {
    // With 200 KiB pending, a 100 KiB append exceeds the 256 KiB block, so the pending bytes are
    // flushed and the 100 KiB start a new block.
    if (pending_.size() + bytes.size() <= kBlockSize) {
        pending_.append(bytes);
        return;
    }
    flush();
    // A piece of at least a whole block goes straight to the file without being copied into
    // pending_.
    if (bytes.size() >= kBlockSize)
        write(bytes);
    else
        pending_.append(bytes);
}

void TempFile::flush() {
    write(pending_);
    pending_.clear();
}

void TempFile::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const auto written =
            ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(written_));
        if (written < 0 && errno == EINTR)
            continue;
        // A write of zero bytes while bytes remain would loop forever, so it is reported as a full
        // disk.
        if (written == 0)
            errno = ENOSPC;
        if (written <= 0)
            throwErrno("Cannot write the temporary file", path_);
        written_ += static_cast<std::uint64_t>(written);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

MappedFile TempFile::map() {
    // Without this flush, the mapping would miss the bytes still pending, since its length is
    // written_.
    flush();
    return MappedFile(fd_, static_cast<std::size_t>(written_), path_);
}

} // namespace pv::platform
