/*
 * Named settings held as an ordered list of parsed lines, cached together with the stamp of the
 * file they came from. Every read goes through current(), which reuses the cache only while
 * stampOf still matches, and otherwise reloads and reparses. Every change goes through change():
 * it takes a lock file, reloads the file from disk, lets an edit function alter the lines, and
 * serializes them. The file is replaced only when the bytes differ, and then the cache holds the
 * new state. Lines that hold no value are carried through verbatim, so hand-written comments
 * survive edits.
 */
#include "platform/SettingsStore.h"

#include "platform/SettingsCodec.h"
#include "platform/SettingsFile.h"

#include <QLockFile>
#include <QStandardPaths>
#include <algorithm>
#include <charconv>

namespace pv::platform {
namespace {

// Case folding covers ASCII letters alone: "Width" matches "WIDTH", but bytes outside A–Z must be
// equal.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = char(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

std::optional<int> parseInt(std::string_view text) {
    // from_chars rejects a leading plus sign, so one is dropped: "+5" reads as 5, while "+-5" and
    // a lone "+" keep it and fail.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Trailing text ("12px") and out-of-range numbers ("99999999999") both give nothing.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

// numbered("recent", 2) gives "recent2".
std::string numbered(std::string_view prefix, std::size_t number) {
    return std::string(prefix) + std::to_string(number);
}

// Used only when the file does not exist yet. It is parsed like file bytes, so these become
// verbatim non-value lines at the top of the new file.
constexpr std::string_view newFileHeader =
    "# Pruneview settings: one value per line, name=value.\n"
    "# \\\\ \\n \\r \\t and \\xHH stand for a backslash, line feed, carriage return, tab and any "
    "other byte.\n";

// One line of the file: a value, or a line that holds none (a comment, a blank line or one we
// cannot read), kept verbatim so that nothing a person wrote there is lost.
struct Line {
    // When holdsValue is true, name and value are used and text stays empty; otherwise only text
    // is used.
    bool holdsValue = false;
    std::string name;
    std::string value;
    std::string text;
};

// The predicate keeps the string_view, so the name must outlive its use. Only value lines can
// match.
auto named(std::string_view name) {
    return [name](const Line& line) { return line.holdsValue && sameName(line.name, name); };
}

} // namespace

struct SettingsStore::Lines {
    std::vector<Line> lines;

    static Lines parse(std::string_view bytes) {
        Lines parsed;
        while (!bytes.empty()) {
            // A last line without a line feed is taken whole. A final line feed adds no empty
            // line, because the loop stops once the bytes run out.
            const std::size_t end = bytes.find('\n');
            const std::string_view text = bytes.substr(0, end);
            if (auto value = settings_codec::parseLine(text))
                parsed.lines.push_back({true, std::move(value->name), std::move(value->value), {}});
            else
                parsed.lines.push_back({false, {}, {}, std::string(text)});
            bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        }
        return parsed;
    }

    // Every line, the last included, ends with a line feed. A file lacking its final one therefore
    // serializes differently, so change() rewrites it.
    std::string serialize() const {
        std::string bytes;
        for (const Line& line : lines) {
            bytes +=
                line.holdsValue ? settings_codec::formatLine(line.name, line.value) : line.text;
            bytes += '\n';
        }
        return bytes;
    }

    // The first line in file order wins; later lines of the same name are ignored by reads.
    const Line* find(std::string_view name) const {
        const auto found = std::find_if(lines.begin(), lines.end(), named(name));
        return found == lines.end() ? nullptr : &*found;
    }

    // The first line of that name takes the value (and keeps its spelling); others of the name,
    // which only a hand-edited file can have, go.
    void set(std::string_view name, std::string_view value) {
        const auto first = std::find_if(lines.begin(), lines.end(), named(name));
        if (first == lines.end()) {
            lines.push_back({true, std::string(name), std::string(value), {}});
            return;
        }
        first->value = std::string(value);
        // The search starts after the first match, so the first line keeps its place and its
        // spelling.
        lines.erase(std::remove_if(std::next(first), lines.end(), named(name)), lines.end());
    }

    // True when there was such a value.
    bool erase(std::string_view name) { return std::erase_if(lines, named(name)) > 0; }
};

struct SettingsStore::Cache {
    bool valid = false;
    Lines lines;
    // A missing file is stored as nothing, which equals stampOf's nothing, so a file that stays
    // missing is not reloaded on every read.
    std::optional<settings_file::FileStamp> stamp; // nothing: the file was missing
    settings_file::OpenFile handle;

    void remember(Lines read, settings_file::LoadedFile&& file) {
        lines = std::move(read);
        stamp = file.exists ? std::optional(file.stamp) : std::nullopt;
        handle = std::move(file.handle);
        valid = true;
    }

    // This closes the held descriptor, empties the lines and clears valid.
    void forget() { *this = Cache(); }
};

SettingsStore::SettingsStore(std::filesystem::path file)
    : file_(std::move(file)), cache_(std::make_unique<Cache>()) {}

SettingsStore::~SettingsStore() = default;

std::filesystem::path SettingsStore::defaultPath() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return std::filesystem::path(folder.toStdString()) / "Tarnhold" / "Pruneview.conf";
}

const SettingsStore::Lines& SettingsStore::current() const {
    // Each read costs a stat; the cache only saves reading and parsing the file.
    if (cache_->valid && settings_file::stampOf(file_) == cache_->stamp)
        return cache_->lines;
    try {
        settings_file::LoadedFile file = settings_file::loadFile(file_);
        Lines lines = Lines::parse(file.bytes);
        cache_->remember(std::move(lines), std::move(file));
    } catch (const SettingsError&) {
        // Unreadable reads as empty; a change will not replace it (it reports the error instead).
        cache_->forget();
    }
    // After a failed load this is the empty list of a fresh Cache, and valid is false, so the next
    // read tries the file again.
    return cache_->lines;
}

void SettingsStore::change(const std::function<void(Lines&)>& edit) {
    // The link is resolved first so that the lock, the folder and the replaced file all belong to
    // the real file.
    const std::filesystem::path target = settings_file::writeTarget(file_);
    settings_file::createPrivateFolder(target.parent_path());

    // The lock is released when this object is destroyed, on return or on a throw.
    QLockFile lock(QString::fromStdString(target.string() + ".lock"));
    if (!lock.tryLock(int(lockTimeout_.count()))) {
        const char* why = lock.error() == QLockFile::LockFailedError
                              ? "another running copy holds its lock"
                              : "its lock file cannot be created";
        throw SettingsError("Cannot save the settings file " + target.string() + ": " + why);
    }

    // Merge into what is on disk now, not into what this copy read earlier.
    settings_file::LoadedFile before = settings_file::loadFile(target);
    // loadFile throws for a file that exists but cannot be read, so such a file is never replaced.
    // A missing file starts from the header.
    Lines lines = Lines::parse(before.exists ? before.bytes : newFileHeader);
    edit(lines);
    const std::string bytes = lines.serialize();
    // Nothing changed, so nothing is written, yet the cache takes the fresh read so that its stamp
    // matches the disk.
    if (before.exists && bytes == before.bytes) {
        cache_->remember(std::move(lines), std::move(before));
        return;
    }
    // If replaceFile throws, remember is never entered and the cache stays as it was.
    cache_->remember(std::move(lines), settings_file::replaceFile(target, bytes));
}

std::optional<std::string> SettingsStore::find(std::string_view name) const {
    const Line* line = current().find(name);
    return line ? std::optional(line->value) : std::nullopt;
}

std::string SettingsStore::read(std::string_view name, std::string_view fallback) const {
    const Line* line = current().find(name);
    return line ? line->value : std::string(fallback);
}

int SettingsStore::readInt(std::string_view name, int fallback) const {
    const Line* line = current().find(name);
    // A missing name or text such as "x" gives the fallback.
    const std::optional<int> number = line ? parseInt(line->value) : std::nullopt;
    return number.value_or(fallback);
}

bool SettingsStore::readBool(std::string_view name, bool fallback) const {
    const Line* line = current().find(name);
    const std::optional<int> number = line ? parseInt(line->value) : std::nullopt;
    // "2" reads as true, "0" as false, and "yes" gives the fallback.
    return number ? *number != 0 : fallback;
}

void SettingsStore::write(std::string_view name, std::string_view value) {
    // Each write is its own locked re-read and replacement of the file.
    change([&](Lines& lines) { lines.set(name, value); });
}

void SettingsStore::writeInt(std::string_view name, int value) {
    write(name, std::to_string(value));
}

void SettingsStore::writeBool(std::string_view name, bool value) {
    write(name, value ? "1" : "0");
}

void SettingsStore::remove(std::string_view name) {
    change([&](Lines& lines) { lines.erase(name); });
}

std::vector<std::string> SettingsStore::readRun(std::string_view prefix) const {
    const Lines& lines = current();
    std::vector<std::string> run;
    for (;;) {
        // With recent0=a, recent1=b and recent3=c, the run is {a, b}: it stops at the missing
        // recent2.
        const Line* line = lines.find(numbered(prefix, run.size()));
        if (!line || line->value.empty())
            return run;
        run.push_back(line->value);
    }
}

void SettingsStore::rewriteRun(std::string_view prefix, const std::vector<std::string>& values) {
    // Checked before the lock is taken, so a refused call leaves the file untouched.
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i].empty())
            throw std::invalid_argument("Cannot store an empty value as " + numbered(prefix, i) +
                                        ": it would end the run and lose the values after it");
    change([&](Lines& lines) {
        // erase returns false at the first missing number, which ends the loop; the body is empty.
        for (std::size_t number = 0; lines.erase(numbered(prefix, number)); ++number) {
        }
        // The old names are gone, so set appends each number at the end, in order.
        for (std::size_t i = 0; i < values.size(); ++i)
            lines.set(numbered(prefix, i), values[i]);
        // With an old run of recent0 and recent1 plus a stray recent3, writing three values fills
        // recent0 to recent2, and this removes recent3 so that the run stays three long.
        lines.erase(numbered(prefix, values.size()));
    });
}

} // namespace pv::platform
