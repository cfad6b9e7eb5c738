/*
 * Has a child python process parse the file and send the fields back through a pipe, with control
 * characters as separators, then splits that stream into rows.
 */
#include "tests/support/PythonCsv.h"

#include <sys/wait.h>
#include <unistd.h>

namespace kivtest {
namespace {

// Fields end with 0x1F, rows with 0x1E: neither stands in an export.
constexpr const char* kReader = R"PY(
import csv, sys
out = sys.stdout.buffer
with open(sys.argv[1], encoding='cp932', newline='') as f:
    for row in csv.reader(f, delimiter=sys.argv[2]):
        out.write(''.join(field + '\x1f' for field in row).encode('utf-8') + b'\x1e')
)PY";

} // namespace

std::vector<std::vector<std::string>> ReadCsvAsPython(const std::filesystem::path& path, char delimiter)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {{"python3 failed"}};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeEnds[1], 1);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        const std::string separator(1, delimiter);
        execl("/usr/bin/python3", "python3", "-c", kReader, path.c_str(), separator.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent's copy of the write end must go, or read would never see the end of the stream
    // once python exits.
    close(pipeEnds[1]);
    std::string bytes;
    char chunk[4096];
    // The pipe is emptied before waitpid: a child with more output than the pipe holds would block
    // in its write and never exit.
    for (ssize_t n; (n = read(pipeEnds[0], chunk, sizeof chunk)) > 0;)
        bytes.append(chunk, static_cast<size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (pid < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {{"python3 failed"}};
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    for (char c : bytes) {
        // Each field has its own end mark, so empty ones survive: the row "a,,b" arrives as a 1F
        // 1F b 1F 1E and gives three fields.
        if (c == '\x1f') {
            row.push_back(std::move(field));
            field.clear();
        } else if (c == '\x1e') {
            rows.push_back(std::move(row));
            row.clear();
        } else
            field += c;
    }
    return rows;
}

} // namespace kivtest
