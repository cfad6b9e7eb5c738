/*
 * Runs a pyftpdlib FTP server in a child python process for as long as a LoopbackFtpServer lives.
 * The constructor picks a port, forks, replaces the child with python running the embedded script,
 * and then polls the port until a connection succeeds. The settings travel as positional
 * arguments, so the order in execl and the sys.argv indexes in the script must change together.
 * The destructor ends the process and reaps it.
 */
#include "tests/support/LoopbackFtp.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace kivtest {

namespace {

// argv: port, root, user, password, read limit (0: none), 1 to refuse
// passive data connections, intruder address (may be empty), report file
// (may be empty).
constexpr const char* kServer = R"(
import socket, sys, threading
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer
port, root, user, password, limit = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5])
active_only = sys.argv[6] == '1'
intruder, report = sys.argv[7], sys.argv[8]
def note(text):
    if report:
        with open(report, 'a') as f:
            f.write(text + '\n')
def drain(s):
    n = 0
    while True:
        try:
            b = s.recv(65536)
        except OSError:
            break
        if not b:
            break
        n += len(b)
    s.close()
    note('intruder received %d' % n)
def intrude(ip, port):
    try:
        s = socket.socket(socket.AF_INET6 if ':' in ip else socket.AF_INET, socket.SOCK_STREAM)
        s.bind((intruder, 0))
        s.connect((ip, port))
    except OSError as e:
        note('intruder failed %s' % e)
        return
    note('intruder connected')
    threading.Thread(target=drain, args=(s,), daemon=True).start()
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm='elradfmwMT')
class Handler(FTPHandler):
    def ftp_PASV(self, line):
        if active_only:
            return self.respond('502 Passive mode is not allowed here.')
        return FTPHandler.ftp_PASV(self, line)
    def ftp_EPSV(self, line):
        if active_only:
            return self.respond('502 Passive mode is not allowed here.')
        return FTPHandler.ftp_EPSV(self, line)
    def _make_eport(self, ip, port):
        note('active')
        if intruder:
            intrude(ip, port)
        return FTPHandler._make_eport(self, ip, port)
handler = Handler
handler.authorizer = authorizer
if limit > 0:
    ThrottledDTPHandler.read_limit = limit
    handler.dtp_handler = ThrottledDTPHandler
FTPServer(('127.0.0.1', port), handler).serve_forever()
)";

sockaddr_in Loopback(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    return a;
}

} // namespace

LoopbackFtpServer::LoopbackFtpServer(const std::filesystem::path& root, const std::string& user,
                                     const std::string& password, int readLimit, bool activeOnly)
    : LoopbackFtpServer(root, user, password, LoopbackFtpOptions{readLimit, activeOnly, {}, {}})
{
}

// After 400 tries with 50 ms between them, about 20 seconds, construction ends without an error,
// so a test that must notice a failed start asks Reachable.
LoopbackFtpServer::LoopbackFtpServer(const std::filesystem::path& root, const std::string& user,
                                     const std::string& password, const LoopbackFtpOptions& options)
{
    // Chosen before the fork so that parent and child hold the same number.
    m_port = FreePort();
    m_pid = fork();
    if (m_pid == 0) {
        // The server's output would otherwise mix with the test's own.
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        const std::string port = std::to_string(m_port);
        const std::string limit = std::to_string(options.readLimit);
        execl("/usr/bin/python3", "python3", "-c", kServer, port.c_str(), root.c_str(), user.c_str(),
              password.c_str(), limit.c_str(), options.activeOnly ? "1" : "0", options.intruderHost.c_str(),
              options.report.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit leaves without running the exit handlers or
        // flushing the stdio buffers copied from the test process.
        _exit(127);
    }
    // A loaded machine may take seconds to start python; the wait ends as
    // soon as the server answers.
    for (int i = 0; i < 400 && !Reachable(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

LoopbackFtpServer::~LoopbackFtpServer()
{
    // A failed fork leaves -1 here, and kill with -1 would signal every process the user may
    // signal.
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        // Waiting reaps the child, so no zombie stays behind and the server has ended when the
        // destructor returns.
        waitpid(m_pid, nullptr, 0);
    }
}

// Binding to port 0 lets the kernel choose an unused port, which getsockname then reads back. The
// socket closes before the number is returned, so nothing reserves the port for the caller.
int LoopbackFtpServer::FreePort()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = Loopback(0);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
}

bool LoopbackFtpServer::Reachable() const
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = Loopback(m_port);
    // Only the TCP connection is tried; no FTP greeting is read and no login is made.
    const bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(s);
    return ok;
}

} // namespace kivtest
