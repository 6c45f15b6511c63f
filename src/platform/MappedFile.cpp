#include "platform/MappedFile.h"

#include <cerrno>
#include <string>
#include <sys/mman.h>
#include <system_error>
#include <utility>

namespace pv::platform {

MappedFile::MappedFile(int fd, std::size_t size, const std::filesystem::path& path) {
    // A mapping of no bytes is refused; an empty file needs none.
    if (size == 0)
        return;
    // Populated at once: the caller reads every byte, and one call costs less than a fault per
    // page.
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_SHARED | MAP_POPULATE, fd, 0);
    if (data == MAP_FAILED)
        throw std::system_error(errno, std::generic_category(), "Cannot map " + path.string());
    data_ = data;
    size_ = size;
}

MappedFile::~MappedFile() {
    if (data_)
        ::munmap(data_, size_);
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        if (data_)
            ::munmap(data_, size_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

} // namespace pv::platform
