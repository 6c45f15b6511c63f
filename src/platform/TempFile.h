#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace pv::platform {

// A scratch file that no other user can read, replace or point elsewhere: it lives in a directory
// of its own (mode 0700) under the system's temporary directory ($TMPDIR or /tmp), is created
// exclusively (mode 0600), and both go away with the object, whatever happened meanwhile.
// Failures throw std::system_error with the path in the text.
class TempFile {
public:
    explicit TempFile(const std::string& fileName);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    void append(std::string_view bytes);
    std::uint64_t size() const { return size_; }
    std::string readAll() const;

private:
    std::filesystem::path directory_;
    std::filesystem::path path_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

} // namespace pv::platform
