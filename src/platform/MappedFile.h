#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace pv::platform {

// The bytes of an open file, mapped read-only in one piece: no copy, and no fresh memory to fault
// in page by page. They stay readable after the file is closed and removed, for as long as the
// object lives. Failures throw std::system_error with the path in the text.
class MappedFile {
public:
    MappedFile() = default;
    MappedFile(int fd, std::size_t size, const std::filesystem::path& path);
    ~MappedFile();
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::string_view view() const { return {static_cast<const char*>(data_), size_}; }

private:
    void* data_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace pv::platform
