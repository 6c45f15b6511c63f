#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pv::platform {

// A change to the settings could not be saved (or the file could not be read to merge it); the
// message names the file. The file on disk is as it was.
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The program's named string values, kept in one file of the user (readable by the user alone).
// Values are byte strings and keep every byte; names compare without regard to ASCII case.
//
// Several running copies may share the file: every change re-reads it under a lock file and
// replaces it in one atomic step, so no copy loses another's change and a failed write leaves the
// old file whole. Reads see what another copy wrote. A missing file reads as empty; a file that
// cannot be read reads as empty too, but is never replaced (changes throw SettingsError). Lines
// that hold no value we can read are kept as they are.
//
// One instance belongs to one thread.
class SettingsStore {
public:
    explicit SettingsStore(std::filesystem::path file);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // $XDG_CONFIG_HOME (or ~/.config) /Tarnhold/Pruneview.conf
    static std::filesystem::path defaultPath();

    const std::filesystem::path& path() const { return file_; }

    // How long a change waits for another copy's lock before it fails (default 5 seconds).
    void setLockTimeout(std::chrono::milliseconds timeout) { lockTimeout_ = timeout; }

    std::optional<std::string> find(std::string_view name) const;
    std::string read(std::string_view name, std::string_view fallback = {}) const;
    // Decimal text with an optional sign; missing, non-numeric or out-of-range text gives fallback.
    int readInt(std::string_view name, int fallback) const;
    // Read as an integer, any non-zero value being true; non-numeric text gives fallback.
    bool readBool(std::string_view name, bool fallback) const;

    void write(std::string_view name, std::string_view value);
    void writeInt(std::string_view name, int value);
    void writeBool(std::string_view name, bool value); // "1" or "0"
    void remove(std::string_view name);

    // The values prefix+"0", prefix+"1", ... up to the first missing or empty one.
    std::vector<std::string> readRun(std::string_view prefix) const;
    // Deletes the old run (from 0 up to its first missing number), writes the values from 0 and
    // makes sure that the number after the last one is free, so that a stray value beyond an old
    // gap never joins the new run. One atomic change. An empty value would end the run early and
    // lose the values after it: it is refused with std::invalid_argument before anything changes.
    void rewriteRun(std::string_view prefix, const std::vector<std::string>& values);

private:
    struct Lines;
    struct Cache;

    const Lines& current() const;
    void change(const std::function<void(Lines&)>& edit);

    std::filesystem::path file_;
    std::chrono::milliseconds lockTimeout_{5000};
    std::unique_ptr<Cache> cache_;
};

} // namespace pv::platform
