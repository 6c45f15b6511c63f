#pragma once

#include "platform/SettingsStore.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>

namespace pv::platform {

// A settings file in a fresh temporary folder (one level down, so that the store creates the
// folder), with helpers to read and plant its raw bytes.
class SettingsFixture : public testing::Test {
protected:
    std::filesystem::path folder() const {
        return std::filesystem::path(temporary_.path().toStdString()) / "Tarnhold";
    }
    std::filesystem::path file() const { return folder() / "Pruneview.conf"; }

    std::string fileBytes() const {
        std::ifstream in(file(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    void plantFile(const std::string& bytes) const {
        std::filesystem::create_directories(folder());
        std::ofstream(file(), std::ios::binary) << bytes;
    }

    // The names of everything in the folder, to find leftover temporary files.
    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    QTemporaryDir temporary_;
};

} // namespace pv::platform
