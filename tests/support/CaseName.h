#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace pv::test {

// A case's name as GoogleTest accepts it: every character but letters and digits becomes "_".
inline std::string caseName(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return out;
}

// Names each case of a table after the `name` field of its row.
struct NameFromRow {
    template <class Info> std::string operator()(const Info& info) const {
        return caseName(info.param.name);
    }
};

} // namespace pv::test
