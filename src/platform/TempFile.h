#pragma once

#include "platform/MappedFile.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace pv::platform {

// A scratch file that no other user can read, replace or point elsewhere: it lives in a directory
// of its own (mode 0700) under the system's temporary directory ($TMPDIR or /tmp), is created
// exclusively (mode 0600), and both go away with the object, whatever happened meanwhile. Appended
// bytes reach the file in blocks, not with every append: a message of megabytes arrives in
// thousands of small pieces, and a write per piece would cost more than the network does.
// Failures throw std::system_error with the path in the text.
class TempFile {
public:
    explicit TempFile(const std::string& fileName);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    // At most this many appended bytes wait in memory for the file.
    static constexpr std::size_t kBlockSize = 256 * 1024;

    const std::filesystem::path& path() const { return path_; }
    void append(std::string_view bytes);
    // Every byte appended so far, those still waiting for their block included.
    std::uint64_t size() const { return written_ + pending_.size(); }
    // The whole content in one piece, readable also after this object is gone.
    MappedFile map();

private:
    void write(std::string_view bytes);
    void flush();

    std::filesystem::path directory_;
    std::filesystem::path path_;
    int fd_ = -1;
    std::uint64_t written_ = 0;
    std::string pending_;
};

} // namespace pv::platform
