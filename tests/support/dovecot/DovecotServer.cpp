/*
 * Runs a private Dovecot POP3 server for tests inside one mkdtemp folder under the system temp
 * directory. That folder holds the passwd file, the maildirs, the generated dovecot.conf, the run
 * and state folders and the log. The constructor checks that Dovecot can run, writes the users,
 * picks the ports and writes the configuration, then forks and execs Dovecot, returning only once
 * every configured port accepts connections. kill() ends the forked process group but keeps the
 * folder, which lets useCertificate() restart on the same ports; stop() also deletes the folder
 * and runs from the destructor and on any constructor failure. Messages go straight into maildir
 * files, and their names decide the server's order.
 */
#include "dovecot/DovecotServer.h"

#include "net/LoopbackServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace pv::test {

namespace {

namespace fs = std::filesystem;

// Mail processes must not run as root; the maildirs belong to this account (Debian's "mail").
constexpr uid_t kMailUid = 8;
constexpr gid_t kMailGid = 8;

// Returns an empty path when neither location holds an executable, which unavailableReason()
// reports as Dovecot not being installed.
fs::path dovecotBinary() {
    for (const char* candidate : {"/usr/sbin/dovecot", "/usr/local/sbin/dovecot"})
        if (::access(candidate, X_OK) == 0)
            return candidate;
    return {};
}

// Binding to port 0 (sin_port is zeroed by the value-initialisation) lets the kernel choose a free
// port, which getsockname() reads back; the socket is closed again so that Dovecot can bind that
// number itself.
std::uint16_t freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("Dovecot harness: no free port on 127.0.0.1");
    ::close(fd);
    return ntohs(address.sin_port);
}

// A connection that opens means something listens on the port; the probe connection is closed at
// once.
bool accepts(std::uint16_t port) {
    const int fd = connectLoopback(port);
    if (fd >= 0)
        ::close(fd);
    return fd >= 0;
}

// Any existing file is truncated; a write error shows up at the flush and is thrown.
void writeFile(const fs::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out.flush())
        throw std::runtime_error("Dovecot harness: cannot write " + path.string());
}

void giveToMailUser(const fs::path& path) {
    if (::chown(path.c_str(), kMailUid, kMailGid) != 0)
        throw std::runtime_error("Dovecot harness: cannot hand " + path.string() +
                                 " to the mail user");
}

} // namespace

// The binary is checked before the user, so a machine without Dovecot gives that reason even when
// run as root.
std::string DovecotServer::unavailableReason() {
    if (dovecotBinary().empty())
        return "Dovecot is not installed (package dovecot-pop3d); integration tests skipped.";
    if (::geteuid() != 0)
        return "The Dovecot integration tests start the server as root; skipped for this user.";
    return {};
}

DovecotServer::DovecotServer(std::vector<User> users, std::optional<Certificate> tls)
    : tls_(std::move(tls)) {
    if (const auto reason = unavailableReason(); !reason.empty())
        throw std::runtime_error(reason);
    // mkdtemp() replaces the trailing XXXXXX in place, so afterwards pattern holds the created
    // folder's name.
    std::string pattern = (fs::temp_directory_path() / "pv-dovecot-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("Dovecot harness: cannot create " + pattern);
    directory_ = pattern;
    try {
        // The auth process runs as user dovecot and must read the passwd file.
        fs::permissions(directory_, fs::perms(0755));
        writeUsers(users);
        // Ports are chosen before the configuration is written because it embeds them; without TLS
        // tlsPort_ stays 0, which waitUntilListening() reads as no second port to wait for.
        port_ = freePort();
        if (tls_)
            tlsPort_ = freePort();
        writeConfiguration();
        start();
    } catch (...) {
        // stop() copes with a half-built object: kill() does nothing while pid_ is -1, and the
        // folder removal ignores errors.
        stop();
        throw;
    }
}

DovecotServer::~DovecotServer() {
    stop();
}

void DovecotServer::writeUsers(const std::vector<User>& users) {
    fs::create_directories(directory_ / "state");
    fs::create_directories(directory_ / "mail");
    giveToMailUser(directory_ / "mail");
    std::string passwd;
    for (const auto& user : users) {
        // For each user the maildir root (the empty name) and its cur, new and tmp folders are
        // made and handed to the mail account, which Dovecot uses to read and move the files.
        const auto home = maildir(user.name);
        for (const char* sub : {"", "cur", "new", "tmp"}) {
            fs::create_directories(home / sub);
            giveToMailUser(home / sub);
        }
        // One passwd-file line per user; for example alice with secret becomes
        // "alice:{PLAIN}secret:8:8::<folder>/mail/alice::", the home field being the maildir that
        // mail_location = maildir:~ points at.
        passwd += user.name + ":{PLAIN}" + user.password + ":" + std::to_string(kMailUid) + ":" +
                  std::to_string(kMailGid) + "::" + home.string() + "::\n";
    }
    writeFile(directory_ / "passwd", passwd);
}

void DovecotServer::useCertificate(const Certificate& tls) {
    // Only the process ends; the folder, users, messages and ports stay, so the restarted server
    // serves the same mailboxes.
    kill();
    tls_ = tls;
    writeConfiguration();
    start();
}

void DovecotServer::writeConfiguration() {
    const auto dir = directory_.string();
    // TLS required: a login before STLS is refused, so a login that works went encrypted.
    // Dovecot counts 127.0.0.1 as secured only while TLS is not required.
    const std::string ssl =
        !tls_ ? std::string("ssl = no\ndisable_plaintext_auth = no\n")
              : std::string(tls_->required ? "ssl = required\ndisable_plaintext_auth = yes\n"
                                           : "ssl = yes\ndisable_plaintext_auth = no\n") +
                    "ssl_cert = <" + tls_->certificate + "\nssl_key = <" + tls_->key + "\n";
    // The POP3S listener sits inside the pop3-login service only when a certificate is set, on
    // tlsPort_, whether or not TLS is required on port_.
    const std::string pop3s =
        tls_ ? "  inet_listener pop3s {\n    address = 127.0.0.1\n    port = " +
                   std::to_string(tlsPort_) + "\n    ssl = yes\n  }\n"
             : std::string();
    // Every path points into the private folder, first_valid_uid admits the mail account's uid,
    // and the one passwd file serves both for checking passwords and for finding each user's home.
    writeFile(directory_ / "dovecot.conf",
              "base_dir = " + dir +
                  "/run\n"
                  "state_dir = " +
                  dir +
                  "/state\n"
                  "log_path = " +
                  dir +
                  "/dovecot.log\n"
                  "protocols = pop3\n"
                  "listen = 127.0.0.1\n" +
                  ssl +
                  "auth_mechanisms = plain\n"
                  "auth_failure_delay = 0\n"
                  "first_valid_uid = " +
                  std::to_string(kMailUid) +
                  "\n"
                  "mail_location = maildir:~\n"
                  "passdb {\n  driver = passwd-file\n  args = " +
                  dir +
                  "/passwd\n}\n"
                  "userdb {\n  driver = passwd-file\n  args = " +
                  dir +
                  "/passwd\n}\n"
                  "service pop3-login {\n  inet_listener pop3 {\n    address = 127.0.0.1\n"
                  "    port = " +
                  std::to_string(port_) + "\n  }\n" + pop3s +
                  "}\n"
                  // Without this every login after a failed one waits for seconds.
                  "service anvil {\n  unix_listener anvil-auth-penalty {\n    mode = 0\n  }\n}\n");
}

void DovecotServer::start() {
    // A run folder left by an earlier start, as after useCertificate(), is removed so the new
    // server begins with an empty one.
    fs::remove_all(directory_ / "run");
    const auto binary = dovecotBinary().string();
    const auto config = (directory_ / "dovecot.conf").string();
    pid_ = ::fork();
    if (pid_ < 0)
        throw std::runtime_error("Dovecot harness: fork failed");
    // In the child a failed execl() falls through to _exit(127), which skips the copied process's
    // atexit handlers; the parent sees that exit in waitUntilListening() and throws with whatever
    // the log holds.
    if (pid_ == 0) {
        // A process group of its own, so that stop() reaches every Dovecot process; and do not
        // outlive a test process that dies without stopping us.
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::execl(binary.c_str(), binary.c_str(), "-F", "-c", config.c_str(), nullptr);
        ::_exit(127);
    }
    waitUntilListening();
}

void DovecotServer::waitUntilListening() {
    // It usually listens within some 40 ms; the limit is for a crowded machine.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // When a TLS port exists both ports must accept; each round also checks whether the child has
    // already ended.
    while (!accepts(port_) || (tlsPort_ != 0 && !accepts(tlsPort_))) {
        int status = 0;
        // With WNOHANG, waitpid() returns pid_ only once the child has exited, and that call reaps
        // it; pid_ becomes -1 so the later stop() signals nothing.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error("Dovecot did not start:\n" + log());
        }
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("Dovecot did not listen in time:\n" + log());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Can be called repeatedly: pid_ and directory_ are cleared after their first cleanup, so the
// destructor after an explicit stop() does nothing.
void DovecotServer::stop() {
    kill();
    if (!directory_.empty()) {
        std::error_code ignored;
        fs::remove_all(directory_, ignored);
        directory_.clear();
    }
}

void DovecotServer::kill() {
    // -pid_ addresses the process group the child created with setpgid(0, 0), whose id equals the
    // child's pid, so Dovecot's other processes die with the master.
    if (pid_ > 0) {
        // SIGTERM makes Dovecot linger for a second per server; nothing here needs a graceful
        // shutdown, so the whole group goes at once.
        ::kill(-pid_, SIGKILL);
        int status = 0;
        // Reaps the master, repeating the wait only when a signal interrupts it.
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }
}

fs::path DovecotServer::maildir(const std::string& user) const {
    return directory_ / "mail" / user;
}

fs::path DovecotServer::addMessage(const std::string& user, const std::string& text) {
    // Dovecot numbers new mail by the time in the file name, so a rising counter keeps order. The
    // counter also ends the name: in its middle, Dovecot's lookups of the names collided so often
    // that the server set the pace of a 10,000-message scan, five times slower.
    ++sequence_;
    // For example the first message is named "1600000001.P<pid>.pruneview1" and the second
    // "1600000002.P<pid>.pruneview2".
    const auto name = std::to_string(1'600'000'000 + sequence_) + ".P" +
                      std::to_string(::getpid()) + ".pruneview" + std::to_string(sequence_);
    const auto tmp = maildir(user) / "tmp" / name;
    const auto delivered = maildir(user) / "new" / name;
    // The file is written and handed to the mail account in tmp and only then renamed into new, so
    // the server never sees a partly written message.
    writeFile(tmp, text);
    giveToMailUser(tmp);
    fs::rename(tmp, delivered);
    return delivered;
}

std::vector<fs::path> DovecotServer::messageFiles(const std::string& user) const {
    std::vector<fs::path> files;
    for (const char* sub : {"new", "cur"})
        for (const auto& entry : fs::directory_iterator(maildir(user) / sub))
            files.push_back(entry.path());
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        // std::stoull reads only the leading digits before the first dot, so files sort by the
        // counter; a name that does not start with digits makes it throw.
        return std::stoull(a.filename().string()) < std::stoull(b.filename().string());
    });
    return files;
}

bool DovecotServer::waitForMessageCount(const std::string& user, std::size_t count) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Waits for exactly count files, so too many keep it waiting until the deadline just as too
    // few do.
    while (messageFiles(user).size() != count) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// A missing log file yields an empty string.
std::string DovecotServer::log() const {
    std::ifstream in(directory_ / "dovecot.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace pv::test
