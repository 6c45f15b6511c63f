#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace pv::message {

// Raised by the coding streams for reads and for seeks that would move them.
class StreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class SeekOrigin { Beginning, Current, End };

// Where a coding stream writes. write() reports failure instead of throwing, because the
// coders absorb output errors (their counts drop to 0).
class OutputStream {
public:
    virtual ~OutputStream() = default;
    virtual bool write(std::string_view bytes) = 0;
};

// Appends everything written to a string that the caller owns.
class StringOutput : public OutputStream {
public:
    explicit StringOutput(std::string& target) : target_(target) {}
    bool write(std::string_view bytes) override {
        target_.append(bytes);
        return true;
    }

private:
    std::string& target_;
};

} // namespace pv::message
