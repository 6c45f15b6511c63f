/*
 * Checks mimeTypeForFileName against a table of names. The type follows the extension whatever its
 * letter case and folders, a known double extension maps to its own type, and a name with no,
 * empty or unknown extension falls back to application/octet-stream.
 */
#include "platform/MimeTypes.h"

#include <gtest/gtest.h>

namespace pv::platform {
namespace {

struct MimeCase {
    const char* fileName;
    const char* type;
};

const MimeCase mimeCases[] = {
    {"a.pdf", "application/pdf"},
    {"photo.JPG", "image/jpeg"},
    {"notes.txt", "text/plain"},
    {"page.HTML", "text/html"},
    {"archive.tar.gz", "application/x-compressed-tar"},
    {"/some/folder/scan.png", "image/png"},
    {"noext", "application/octet-stream"},
    {"", "application/octet-stream"},
    {"ends with a dot.", "application/octet-stream"},
    {"unknown.qqqzzz", "application/octet-stream"},
};

TEST(MimeTypes, TypeFollowsTheExtensionOrFallsBack) {
    for (const MimeCase& c : mimeCases) {
        SCOPED_TRACE(c.fileName);
        EXPECT_EQ(mimeTypeForFileName(c.fileName), c.type);
    }
}

} // namespace
} // namespace pv::platform
