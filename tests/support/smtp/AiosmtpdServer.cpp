/*
 * Runs a Python SMTP server script as a child process and talks to it only through files and one
 * pipe. start builds the command line from the options, forks and execs python3, and readPort
 * waits for the port number the child prints as its first stdout line. The child stores accepted
 * mail as numbered files under directory_/mail and writes its standard error to stderr.txt, which
 * messages, authLog and log read back. stop ends the child and deletes the folder. The constructor
 * calls stop itself when start throws, because the destructor does not run then.
 */
#include "smtp/AiosmtpdServer.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace pv::test {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kPython = "/usr/bin/python3";
// Python and asyncio start in a fraction of a second; the limit is for a crowded machine.
constexpr auto kStartLimit = std::chrono::seconds(30);
constexpr auto kStopLimit = std::chrono::seconds(10);

// A file that cannot be opened yields empty text, so a missing envelope or log reads as empty
// instead of throwing.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

std::string AiosmtpdServer::unavailableReason() {
    // This is checked once per process, because the static is set on the first call. Only an exit
    // status of 0 from the import counts as available.
    static const bool available =
        std::system((std::string(kPython) + " -c 'import aiosmtpd' >/dev/null 2>&1").c_str()) == 0;
    return available ? std::string()
                     : std::string(kPython) +
                           " has no aiosmtpd (package python3-aiosmtpd); SMTP integration "
                           "tests skipped.";
}

AiosmtpdServer::AiosmtpdServer() : AiosmtpdServer(Options{}) {}

AiosmtpdServer::AiosmtpdServer(Options options) : options_(std::move(options)) {
    if (const auto reason = unavailableReason(); !reason.empty())
        throw std::runtime_error(reason);
    std::string pattern = (fs::temp_directory_path() / "pv-aiosmtpd-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so afterwards pattern holds the name of the folder it
    // created.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("aiosmtpd harness: cannot create " + pattern);
    directory_ = pattern;
    fs::create_directories(directory_ / "mail");
    try {
        start();
    } catch (...) {
        stop();
        throw;
    }
}

AiosmtpdServer::~AiosmtpdServer() {
    stop();
}

void AiosmtpdServer::start() {
    int pipeEnds[2];
    // O_CLOEXEC keeps both ends out of the program that execv starts. In the child, dup2 gives
    // stdout a copy of the write end without that flag.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        throw std::runtime_error("aiosmtpd harness: pipe failed");
    const std::string mail = (directory_ / "mail").string();
    const std::string errors = (directory_ / "stderr.txt").string();
    std::vector<std::string> words = {kPython, PV_STORING_SMTPD, mail, "--host", options_.address};
    if (options_.tls) {
        words.insert(words.end(), {"--tls", options_.tls->certificate, options_.tls->key});
        if (options_.tls->implicit)
            words.emplace_back("--implicit-tls");
    }
    if (options_.login)
        words.insert(words.end(), {"--login", options_.login->user, options_.login->password});
    // The argument pointers are built before fork, so the child only has to redirect its outputs
    // and call execv.
    std::vector<const char*> arguments;
    for (const std::string& word : words)
        arguments.push_back(word.c_str());
    arguments.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
        // Do not outlive a test process that dies without stopping us.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // O_TRUNC empties any log left by an earlier start. execv returns only when it fails, and
        // then the child exits with status 127 without printing a port.
        const int log = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::dup2(log, STDERR_FILENO);
        ::execv(kPython, const_cast<char* const*>(arguments.data()));
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    // The parent closed its write end just above. Because of that, a read on the other end returns
    // 0 when the child exits instead of blocking.
    if (pid_ < 0) {
        ::close(pipeEnds[0]);
        throw std::runtime_error("aiosmtpd harness: fork failed");
    }
    try {
        port_ = readPort(pipeEnds[0]);
    } catch (...) {
        ::close(pipeEnds[0]);
        throw;
    }
    ::close(pipeEnds[0]);
}

std::uint16_t AiosmtpdServer::readPort(int output) {
    const auto deadline = Clock::now() + kStartLimit;
    std::string line;
    // One deadline covers all reads, so a line that arrives in pieces must still be complete
    // within kStartLimit.
    while (line.find('\n') == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd fd = {output, POLLIN, 0};
        // A poll result of 0 means the remaining time ran out with nothing to read.
        if (left.count() <= 0 || ::poll(&fd, 1, static_cast<int>(left.count())) == 0)
            throw std::runtime_error("aiosmtpd did not start in time:\n" + log());
        char buffer[64];
        const auto got = ::read(output, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // A read of 0 means the child's stdout closed before it printed a full line. stderr.txt is
        // added to the error to show why.
        if (got <= 0)
            throw std::runtime_error("aiosmtpd did not start:\n" + log());
        line.append(buffer, static_cast<std::size_t>(got));
    }
    // atoi reads the leading digits: "2525\n" gives 2525. Text that does not start with a number
    // gives 0, which the range check rejects.
    const int port = std::atoi(line.c_str());
    if (port <= 0 || port > 65535)
        throw std::runtime_error("aiosmtpd printed no port: " + line + log());
    return static_cast<std::uint16_t>(port);
}

void AiosmtpdServer::stop() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        const auto deadline = Clock::now() + kStopLimit;
        int status = 0;
        // While the child still runs, waitpid with WNOHANG returns 0; the loop checks again every
        // 5 ms. After kStopLimit the child gets SIGKILL and a blocking wait, so it is reaped in
        // either case.
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (Clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Resetting pid_ here and clearing directory_ below make a repeated stop do nothing.
        pid_ = -1;
    }
    if (!directory_.empty()) {
        std::error_code ignored;
        fs::remove_all(directory_, ignored);
        directory_.clear();
    }
}

std::vector<AiosmtpdServer::StoredMail> AiosmtpdServer::messages() const {
    std::vector<StoredMail> stored;
    // The files are named 0001, 0002 and so on. The loop stops at the first number that has no
    // .eml file, so a gap in the numbering hides every later message.
    for (int n = 1;; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "%04d", n);
        const fs::path base = directory_ / "mail" / name;
        if (!fs::exists(base.string() + ".eml"))
            return stored;
        stored.push_back({readFile(base.string() + ".envelope"), readFile(base.string() + ".eml")});
    }
}

std::string AiosmtpdServer::authLog() const {
    return readFile(directory_ / "mail" / "auth.log");
}

std::string AiosmtpdServer::log() const {
    return readFile(directory_ / "stderr.txt");
}

} // namespace pv::test
