#include "command.h"

#include <cstdlib>
#include <thread>

#include "files.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace check {

std::string inWords(std::chrono::milliseconds limit) {
    auto const ms = limit.count();
    std::string words = std::to_string(ms / 1000);
    if (ms % 1000 != 0) {
        std::string fraction = std::to_string(1000 + ms % 1000).substr(1);
        while (fraction.back() == '0') {
            fraction.pop_back();
        }
        words += "." + fraction;
    }
    return words + " s";
}

std::string describe(Finished const& finished, std::chrono::milliseconds limit) {
    switch (finished.how) {
    case Finished::How::Exited:
        return "exited with " + std::to_string(finished.code);
    case Finished::How::Signalled:
        return "was killed by signal " + std::to_string(finished.code);
    case Finished::How::TimedOut:
        return "did not finish within " + inWords(limit) + " and was stopped";
    case Finished::How::NotRun:
        break;
    }
    return "could not be started: " + finished.whyNotRun;
}

std::optional<std::string> environmentValue(std::string const& name) {
#ifdef _WIN32
    std::wstring const wide = pathFrom(name).wstring();
    DWORD const size = GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
    if (size == 0) {
        return std::nullopt;
    }
    std::wstring value(size, L'\0');
    DWORD const written = GetEnvironmentVariableW(wide.c_str(), value.data(), size);
    value.resize(written);
    return utf8(std::filesystem::path(value));
#else
    char const* value = std::getenv(name.c_str());
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
#endif
}

namespace {

// The environment of this process with the command's changes, as NAME=value.
std::vector<std::string> environmentFor(Command const& command) {
    std::vector<std::string> entries;
#ifdef _WIN32
    wchar_t* block = GetEnvironmentStringsW();
    for (wchar_t const* entry = block; *entry != L'\0'; entry += wcslen(entry) + 1) {
        entries.push_back(utf8(std::filesystem::path(std::wstring(entry))));
    }
    FreeEnvironmentStringsW(block);
#else
    for (char** entry = environ; *entry != nullptr; ++entry) {
        entries.emplace_back(*entry);
    }
#endif
    for (auto const& [name, value] : command.environment) {
        auto const named = [&name = name](std::string const& entry) {
            return entry.size() > name.size() && entry[name.size()] == '=' &&
                   entry.compare(0, name.size(), name) == 0;
        };
        for (auto it = entries.begin(); it != entries.end();) {
            it = named(*it) ? entries.erase(it) : it + 1;
        }
        if (value) {
            entries.push_back(name + "=" + *value);
        }
    }
    return entries;
}

// Waits for done() to hold, looking again at a growing interval, until the
// deadline; says whether it held.
template <typename Done> bool waitUntil(Done done, std::chrono::steady_clock::time_point deadline) {
    auto interval = std::chrono::microseconds(200);
    while (!done()) {
        auto const now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(interval, deadline - now));
        interval = std::min(interval * 2, std::chrono::microseconds(20000));
    }
    return true;
}

void readBack(Finished& finished, Streams const& streams) {
    if (streams.output == StandardOutput::Kept) {
        finished.output = readBytes(streams.folder / "stdout");
    }
    if (!streams.errorWithOutput) {
        finished.error = readBytes(streams.folder / "stderr");
    }
}

} // namespace

#ifdef _WIN32

namespace {

std::wstring wide(std::string const& text) { return pathFrom(text).wstring(); }

// One argument as CommandLineToArgvW and the C runtime read it back.
void appendQuoted(std::wstring& line, std::wstring const& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += arg;
        return;
    }
    line += L'"';
    for (std::size_t i = 0;; ++i) {
        std::size_t backslashes = 0;
        while (i < arg.size() && arg[i] == L'\\') {
            ++backslashes;
            ++i;
        }
        if (i == arg.size()) {
            line.append(backslashes * 2, L'\\');
            break;
        }
        if (arg[i] == L'"') {
            line.append(backslashes * 2 + 1, L'\\');
        } else {
            line.append(backslashes, L'\\');
        }
        line += arg[i];
    }
    line += L'"';
}

HANDLE openInherited(std::filesystem::path const& path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string lastError() { return "Windows error " + std::to_string(GetLastError()); }

} // namespace

Finished run(Command const& command, std::chrono::milliseconds limit, Streams const& streams) {
    Finished finished;
    std::filesystem::create_directories(streams.folder);
    HANDLE const in = openInherited(L"NUL", GENERIC_READ, OPEN_EXISTING);
    HANDLE const out = openInherited(streams.folder / "stdout", GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE const err = streams.errorWithOutput
                           ? out
                           : openInherited(streams.folder / "stderr", GENERIC_WRITE, CREATE_ALWAYS);
    auto closeAll = [&] {
        CloseHandle(in);
        CloseHandle(out);
        if (err != out) {
            CloseHandle(err);
        }
    };
    std::wstring line;
    appendQuoted(line, command.program.wstring());
    for (auto const& arg : command.args) {
        line += L' ';
        appendQuoted(line, wide(arg));
    }
    std::wstring block;
    for (auto const& entry : environmentFor(command)) {
        block += wide(entry) + L'\0';
    }
    block += L'\0';

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    // Suspended until it is in the job, so that nothing it starts escapes the
    // job, which a stop at the limit ends as a whole.
    BOOL const started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                                        CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT, block.data(),
                                        command.folder.empty() ? nullptr : command.folder.c_str(),
                                        &startup, &process);
    if (!started) {
        finished.whyNotRun = utf8(command.program) + ": " + lastError();
        closeAll();
        return finished;
    }
    HANDLE const job = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    AssignProcessToJobObject(job, process.hProcess);
    ResumeThread(process.hThread);
    DWORD const waited = WaitForSingleObject(process.hProcess, static_cast<DWORD>(limit.count()));
    if (waited == WAIT_OBJECT_0) {
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        finished.how = Finished::How::Exited;
        finished.code = static_cast<int>(code);
    } else {
        TerminateJobObject(job, 1);
        WaitForSingleObject(process.hProcess, INFINITE);
        finished.how = Finished::How::TimedOut;
    }
    CloseHandle(job);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    closeAll();
    readBack(finished, streams);
    return finished;
}

#else

namespace {

// The program's path: as given where it names a folder, else the first on
// the PATH that the command runs with.
std::string lookUp(Command const& command, std::vector<std::string> const& environment) {
    std::string const program = command.program.string();
    if (program.find('/') != std::string::npos) {
        return program;
    }
    std::string path;
    for (auto const& entry : environment) {
        if (entry.compare(0, 5, "PATH=") == 0) {
            path = entry.substr(5);
        }
    }
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find(':', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        std::string folder = path.substr(start, end - start);
        std::string const candidate = (folder.empty() ? "." : folder) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return {};
}

int openFor(std::string const& path, int flags) {
    return open(path.c_str(), flags | O_CLOEXEC, 0666);
}

} // namespace

Finished run(Command const& command, std::chrono::milliseconds limit, Streams const& streams) {
    Finished finished;
    std::filesystem::create_directories(streams.folder);
    std::vector<std::string> const environment = environmentFor(command);
    std::string const program = lookUp(command, environment);
    if (program.empty()) {
        finished.whyNotRun = command.program.string() + " is not on PATH";
        return finished;
    }
    // Everything the child needs is made before fork: after it, the child
    // calls only what is safe in a child of a process that may have threads.
    std::vector<std::string> argStrings{command.program.string()};
    argStrings.insert(argStrings.end(), command.args.begin(), command.args.end());
    std::vector<char*> argv;
    for (auto& arg : argStrings) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> envStrings = environment;
    std::vector<char*> envp;
    for (auto& entry : envStrings) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::string const folder = command.folder.string();
    std::string const outPath = (streams.folder / "stdout").string();
    std::string const errPath = (streams.folder / "stderr").string();

    int const in = openFor("/dev/null", O_RDONLY);
    int out = -1;
    if (streams.output == StandardOutput::Kept) {
        out = openFor(outPath, O_WRONLY | O_CREAT | O_TRUNC);
    } else if (streams.output == StandardOutput::Full) {
        out = openFor("/dev/full", O_WRONLY);
    }
    int const err = streams.errorWithOutput ? out : openFor(errPath, O_WRONLY | O_CREAT | O_TRUNC);
    // A pipe that closes on exec: it carries errno back where exec fails.
    int report[2];
    if (pipe(report) != 0) {
        finished.whyNotRun = std::strerror(errno);
        return finished;
    }
    fcntl(report[0], F_SETFD, FD_CLOEXEC);
    fcntl(report[1], F_SETFD, FD_CLOEXEC);

    pid_t const pid = fork();
    if (pid == 0) {
        // A group of its own, so that a stop at the limit reaches what it
        // started too.
        setpgid(0, 0);
        dup2(in, 0);
        if (out >= 0) {
            dup2(out, 1);
        } else {
            close(1);
        }
        if (err >= 0) {
            dup2(err, 2);
        }
        if (!folder.empty() && chdir(folder.c_str()) != 0) {
            int const why = errno;
            [[maybe_unused]] auto const written = write(report[1], &why, sizeof why);
            _exit(127);
        }
        execve(program.c_str(), argv.data(), envp.data());
        int const why = errno;
        [[maybe_unused]] auto const written = write(report[1], &why, sizeof why);
        _exit(127);
    }
    close(report[1]);
    close(in);
    if (out >= 0) {
        close(out);
    }
    if (err >= 0 && err != out) {
        close(err);
    }
    if (pid < 0) {
        close(report[0]);
        finished.whyNotRun = std::strerror(errno);
        return finished;
    }
    int why = 0;
    ssize_t const got = read(report[0], &why, sizeof why);
    close(report[0]);
    int status = 0;
    if (got == static_cast<ssize_t>(sizeof why)) {
        waitpid(pid, &status, 0);
        finished.whyNotRun = program + ": " + std::strerror(why);
        return finished;
    }
    bool const ended = waitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; },
                                 std::chrono::steady_clock::now() + limit);
    if (!ended) {
        kill(-pid, SIGKILL);
        waitpid(pid, &status, 0);
        finished.how = Finished::How::TimedOut;
    } else if (WIFSIGNALED(status)) {
        finished.how = Finished::How::Signalled;
        finished.code = WTERMSIG(status);
    } else {
        finished.how = Finished::How::Exited;
        finished.code = WEXITSTATUS(status);
    }
    readBack(finished, streams);
    return finished;
}

#endif

} // namespace check
