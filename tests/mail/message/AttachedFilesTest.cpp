/*
 * Checks attachments: adding one by path derives its file name and content type, saving writes its
 * body, and base64 encoding works from a body already set or from the file at its path, with
 * decoding restoring the body.
 */
#include "mail/message/AttachedFiles.h"

#include "TestData.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>

namespace pv::message {
namespace {

struct AddFileCase {
    const char* name;
    const char* fileName;
    const char* contentType;
};

// For each path the part after the last backslash, slash or drive colon becomes the file name, and
// the extension chooses the content type, with a generic binary type when there is no extension.
const AddFileCase kAddFileCases[] = {
    {"C:\\mail\\report.pdf", "report.pdf", "application/pdf"},
    {"/home/u/picture.png", "picture.png", "image/png"},
    {"c:file.txt", "file.txt", "text/plain"},
    {"noextension", "noextension", "application/octet-stream"},
};

TEST(AttachedFiles, AddFileNamesAndTypes) {
    AttachedFiles files;
    for (const auto& c : kAddFileCases) {
        const AttachedFile& item = files.AddFile(c.name);
        EXPECT_EQ(item.FileName, c.fileName) << c.name;
        EXPECT_EQ(item.PathName, c.name) << c.name;
        EXPECT_EQ(item.ContentType, c.contentType) << c.name;
    }
    EXPECT_EQ(files.Count(), std::size(kAddFileCases));
    // Items takes a zero-based index in the order the files were added.
    EXPECT_EQ(files.Items(1).FileName, "picture.png");
}

TEST(AttachedFiles, SaveToFileWritesTheBody) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("out.bin").toStdString();
    {
        // The longer file already at the path must be replaced, not overwritten in place;
        // otherwise its tail would remain after the three saved bytes.
        std::ofstream old(path);
        old << "older and longer content";
    }
    AttachedFile item;
    // The length is given so that the embedded NUL stays in the body.
    item.SetBody(std::string("a\0b", 3));
    item.SaveToFile(path);
    std::ifstream file(path, std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(file)), {});
    EXPECT_EQ(saved, item.Body());
    EXPECT_THROW(item.SaveToFile(dir.filePath("missing/x").toStdString()), std::runtime_error);
}

TEST(AttachedFiles, EncodesFromBodyOrFromTheFile) {
    AttachedFile fromBody;
    fromBody.SetBody(test::readData("codecs/photo.bin"));
    fromBody.EncodeBase64();
    EXPECT_EQ(fromBody.EncodedLines, splitLines(test::readData("codecs/photo.b64")));

    // With no body set, encoding reads the file at PathName, and afterwards the body holds that
    // file's bytes.
    AttachedFile fromFile;
    fromFile.PathName = test::dataPath("codecs/photo.bin");
    fromFile.EncodeBase64();
    EXPECT_EQ(fromFile.EncodedLines, fromBody.EncodedLines);
    EXPECT_EQ(fromFile.Body(), fromBody.Body());

    AttachedFile decoded;
    decoded.EncodedLines = fromBody.EncodedLines;
    decoded.DecodeBase64();
    EXPECT_EQ(decoded.Body(), fromBody.Body());

    AttachedFile missing;
    missing.PathName = test::dataPath("codecs/does-not-exist");
    EXPECT_THROW(missing.EncodeBase64(), std::runtime_error);
}

} // namespace
} // namespace pv::message
