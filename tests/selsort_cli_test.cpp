// SPDX-License-Identifier: MIT
// End-to-end tests: the built program, run in a scratch directory.
//
// Each checks what a user sees: the bytes on standard output and standard
// error, and the exit status.

#include "sanitizers.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct outcome {
    std::string out;
    std::string err;
    int status = -1;  // exit status, or -1 when the program did not exit
};

struct run_setup {
    std::optional<std::string> input;  // content of input.txt; none: no file
    bool input_is_directory = false;
    std::string keyboard;  // standard input
#ifdef _WIN32
    bool stdout_read_only = false;  // default: captured
#else
    const char* stdout_path = nullptr;  // default: captured
#endif
    // Bytes of address space (POSIX) or of committed memory (Windows);
    // 0: unlimited.
    std::uint64_t memory_limit = 0;
};

// Standard output and error are text streams, and on Windows the C runtime
// writes every '\n' on them as CR LF.
#ifdef _WIN32
const char* const newline = "\r\n";
#else
const char* const newline = "\n";
#endif

// `text`, whose lines end in '\n', as the program's streams deliver it.
std::string as_written(const std::string& text)
{
    std::string written;
    for (const char c : text) {
        if (c == '\n')
            written += newline;
        else
            written += c;
    }
    return written;
}

// The system's reason when input.txt is a directory: POSIX opens it but
// cannot read it as a file; Windows refuses to open it, which its C runtime
// reports as EACCES.
#ifdef _WIN32
const char* const directory_reason = "Permission denied";
#else
const char* const directory_reason = "Is a directory";
#endif

#ifdef _WIN32
fs::path make_scratch_dir()
{
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate =
            fs::temp_directory_path() / ("selsort-" + std::to_string(random()));
        if (fs::create_directory(candidate))
            return candidate;
    }
    throw std::runtime_error("cannot create a scratch directory");
}
#else
fs::path make_scratch_dir()
{
    std::string pattern = (fs::temp_directory_path() / "selsort-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    return pattern;
}
#endif

class scratch_dir {
public:
    scratch_dir() : path_(make_scratch_dir()) {}
    ~scratch_dir() { fs::remove_all(path_); }
    scratch_dir(const scratch_dir&) = delete;
    scratch_dir& operator=(const scratch_dir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

void write_file(const fs::path& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void lay_out_input(const fs::path& dir, const run_setup& setup)
{
    const fs::path input = dir / "input.txt";
    if (setup.input_is_directory)
        fs::create_directory(input);
    else if (setup.input)
        write_file(input, *setup.input);
}

// A command that every run of selsort goes through, such as valgrind, from
// SELSORT_TEST_WRAPPER (words separated by spaces); empty when unset.
std::vector<std::string> wrapper_words()
{
    std::vector<std::string> words;
    const char* const wrapper = std::getenv("SELSORT_TEST_WRAPPER");
    std::istringstream in(wrapper != nullptr ? wrapper : "");
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// The run that waits for a key, the same on every system.
const char* const wait_input = "2 9 -9";
const char* const wait_listing = "Array:\n9 -9 \nSorted array:\n-9 9 \n";

#ifdef _WIN32

class handle {
public:
    handle() = default;
    explicit handle(HANDLE h) : h_(h) {}
    ~handle() { reset(); }
    handle(handle&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
    handle& operator=(handle&& other) noexcept
    {
        if (this != &other) {
            reset();
            h_ = std::exchange(other.h_, nullptr);
        }
        return *this;
    }
    handle(const handle&) = delete;
    handle& operator=(const handle&) = delete;

    HANDLE get() const { return h_; }
    bool valid() const { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }
    void reset()
    {
        if (valid())
            CloseHandle(h_);
        h_ = nullptr;
    }

private:
    HANDLE h_ = nullptr;
};

// A handle that a child can inherit as one of its standard streams.
handle open_for_child(const fs::path& path, DWORD access, DWORD creation)
{
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    handle h(CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         &inherit, creation, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.valid())
        throw std::runtime_error("cannot open " + path.string());
    return h;
}

// The command line that runs selsort. A cross build names the program by its
// path on the build machine, without a drive; under wine the test's current
// drive is the one that maps that machine's root, so the path is made
// absolute here, before it is handed to a child in another directory.
class selsort_command {
public:
    selsort_command()
    {
        for (const std::string& word : wrapper_words())
            append(fs::path(word).wstring());
        append(fs::absolute(SELSORT_PATH).make_preferred().wstring());
    }
    // CreateProcessW may write to the line it gets, so each call gets a copy.
    std::wstring line() const { return line_; }

private:
    void append(const std::wstring& word)
    {
        if (!line_.empty())
            line_ += L' ';
        line_ += L'"' + word + L'"';
    }
    std::wstring line_;
};

struct child_process {
    handle process;
    handle thread;
};

// Starts selsort in `dir` with the given standard handles, which must be
// inheritable. A suspended child runs once its thread is resumed.
child_process start_selsort(const selsort_command& command, const fs::path& dir,
                            HANDLE in, HANDLE out, HANDLE err, bool suspended)
{
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION info = {};
    std::wstring line = command.line();
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                       suspended ? CREATE_SUSPENDED : 0, nullptr, dir.c_str(), &startup,
                       &info) == 0)
        throw std::runtime_error("CreateProcess failed");
    return {handle(info.hProcess), handle(info.hThread)};
}

// A job whose every process may commit at most `limit` bytes; not valid
// when the system refuses the limit.
handle memory_limited_job(std::uint64_t limit)
{
    handle job(CreateJobObjectW(nullptr, nullptr));
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY;
    limits.ProcessMemoryLimit = static_cast<SIZE_T>(limit);
    if (job.valid() &&
        SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits,
                                sizeof limits) == 0)
        job.reset();
    return job;
}

// Puts the suspended `child` into a job that limits the memory it may
// commit, then lets it run. The job lasts as long as the returned handle.
handle run_with_memory_limit(const child_process& child, std::uint64_t limit)
{
    handle job = memory_limited_job(limit);
    if (!job.valid() || AssignProcessToJobObject(job.get(), child.process.get()) == 0) {
        TerminateProcess(child.process.get(), 127);
        throw std::runtime_error("cannot limit the memory of selsort");
    }
    ResumeThread(child.thread.get());
    return job;
}

int exit_status(const child_process& child)
{
    DWORD code = 0;
    if (WaitForSingleObject(child.process.get(), INFINITE) != WAIT_OBJECT_0 ||
        GetExitCodeProcess(child.process.get(), &code) == 0)
        return -1;
    return static_cast<int>(code);
}

outcome run_selsort(const run_setup& setup)
{
    scratch_dir dir;
    lay_out_input(dir.path(), setup);
    // The captured streams live outside the program's directory, so that
    // the directory holds input.txt alone.
    scratch_dir captures;
    write_file(captures.path() / "keyboard", setup.keyboard);
    const fs::path out_path = captures.path() / "out";
    const fs::path err_path = captures.path() / "err";
    if (setup.stdout_read_only)
        write_file(out_path, "");

    handle in = open_for_child(captures.path() / "keyboard", GENERIC_READ, OPEN_EXISTING);
    handle out = setup.stdout_read_only
                     ? open_for_child(out_path, GENERIC_READ, OPEN_EXISTING)
                     : open_for_child(out_path, GENERIC_WRITE, CREATE_ALWAYS);
    handle err = open_for_child(err_path, GENERIC_WRITE, CREATE_ALWAYS);

    const selsort_command command;
    const bool limited = setup.memory_limit != 0;
    const child_process child =
        start_selsort(command, dir.path(), in.get(), out.get(), err.get(), limited);
    in.reset();
    out.reset();
    err.reset();
    const handle job =
        limited ? run_with_memory_limit(child, setup.memory_limit) : handle();

    outcome result;
    result.status = exit_status(child);
    result.out = read_file(out_path);
    result.err = read_file(err_path);
    return result;
}

#else

// The command line that runs selsort, built before fork so that the child
// only calls what is safe there.
class selsort_command {
public:
    selsort_command() : words_(wrapper_words())
    {
        words_.emplace_back(SELSORT_PATH);
        for (std::string& word : words_)
            argv_.push_back(word.data());
        argv_.push_back(nullptr);
    }
    char* const* argv() const { return argv_.data(); }

private:
    std::vector<std::string> words_;
    std::vector<char*> argv_;
};

// In the child: set up the descriptors and limits, then become selsort.
[[noreturn]] void exec_selsort(const selsort_command& command, const fs::path& dir,
                               int in, int out, int err, rlim_t address_space_limit)
{
    if (chdir(dir.c_str()) != 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 ||
        dup2(err, 2) < 0)
        _exit(127);
    if (address_space_limit != 0) {
        const rlimit limit = {address_space_limit, address_space_limit};
        if (setrlimit(RLIMIT_AS, &limit) != 0)
            _exit(127);
    }
    execvp(command.argv()[0], command.argv());
    _exit(127);
}

int exit_status(pid_t pid)
{
    int raw = 0;
    while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

outcome run_selsort(const run_setup& setup)
{
    scratch_dir dir;
    lay_out_input(dir.path(), setup);
    // The captured streams live outside the program's directory, so that
    // the directory holds input.txt alone.
    scratch_dir captures;
    write_file(captures.path() / "keyboard", setup.keyboard);
    const fs::path out_path = setup.stdout_path != nullptr ? fs::path(setup.stdout_path)
                                                           : captures.path() / "out";
    const fs::path err_path = captures.path() / "err";

    const int in = open((captures.path() / "keyboard").c_str(), O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0)
        throw std::runtime_error("cannot open the capture files");

    const selsort_command command;
    const pid_t pid = fork();
    if (pid == 0)
        exec_selsort(command, dir.path(), in, out, err,
                     static_cast<rlim_t>(setup.memory_limit));
    close(in);
    close(out);
    close(err);
    if (pid < 0)
        throw std::runtime_error("fork failed");

    outcome result;
    result.status = exit_status(pid);
    if (setup.stdout_path == nullptr)
        result.out = read_file(out_path);
    result.err = read_file(err_path);
    return result;
}

#endif

struct listing_case {
    const char* name;
    std::string input;
    std::string listing;
};

void PrintTo(const listing_case& c, std::ostream* os)
{
    *os << c.name;
}

class Listing : public testing::TestWithParam<listing_case> {};

TEST_P(Listing, WritesBothListingsAndExitsZero)
{
    run_setup setup;
    setup.input = GetParam().input;
    setup.keyboard = "\n";
    const outcome result = run_selsort(setup);
    EXPECT_EQ(result.out, as_written(GetParam().listing));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, Listing,
    testing::Values(listing_case{"ThreeOnOneLine", "3\n5 -2 9\n",
                                 "Array:\n5 -2 9 \nSorted array:\n-2 5 9 \n"},
                    listing_case{"ThreeOverSeveralLines", "3\n5\n\t-2\r\n 9",
                                 "Array:\n5 -2 9 \nSorted array:\n-2 5 9 \n"},
                    listing_case{"ZeroCount", "0\n", "Array:\n\nSorted array:\n\n"},
                    listing_case{"OneElement", "1 42",
                                 "Array:\n42 \nSorted array:\n42 \n"},
                    listing_case{"ValuesAfterTheCountIgnored", "2\n7 1 99 100 junk",
                                 "Array:\n7 1 \nSorted array:\n1 7 \n"},
                    listing_case{"Extremes", "3 2147483647 -2147483648 +0",
                                 "Array:\n2147483647 -2147483648 0 \n"
                                 "Sorted array:\n-2147483648 0 2147483647 \n"},
                    listing_case{"PlusSignDropped", "2 +8 +3",
                                 "Array:\n8 3 \nSorted array:\n3 8 \n"}),
    [](const testing::TestParamInfo<listing_case>& info) {
        return std::string(info.param.name);
    });

// Every input error gets one line on standard error, no listing, status 1.
struct error_case {
    const char* name;
    std::optional<std::string> input;
    std::string message;
    bool input_is_directory = false;
};

void PrintTo(const error_case& c, std::ostream* os)
{
    *os << c.name;
}

class InputError : public testing::TestWithParam<error_case> {};

TEST_P(InputError, ReportsOneLineAndExitsOne)
{
    run_setup setup;
    setup.input = GetParam().input;
    setup.input_is_directory = GetParam().input_is_directory;
    const outcome result = run_selsort(setup);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "selsort: input.txt: " + GetParam().message + newline);
    EXPECT_EQ(result.status, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Mends, InputError,
    testing::Values(error_case{"Missing", std::nullopt, "No such file or directory"},
                    error_case{"Directory", std::nullopt, directory_reason, true},
                    error_case{"Empty", "", "the count is missing"},
                    error_case{"CountLetters", "abc",
                               "the count is not a valid signed 32-bit integer"},
                    error_case{"CountOutOfRange", "2147483648\n1\n",
                               "the count is not a valid signed 32-bit integer"},
                    error_case{"CountNegative", "-1\n5\n", "the count is negative: -1"},
                    error_case{"ShortFile", "4\n1 2 3\n", "element 4 of 4 is missing"},
                    error_case{"BadElement", "3\n1 two 3\n",
                               "element 2 of 3 is not a valid signed 32-bit integer"},
                    error_case{"ElementOutOfRange", "2\n1 2147483648\n",
                               "element 2 of 2 is not a valid signed 32-bit integer"}),
    [](const testing::TestParamInfo<error_case>& info) {
        return std::string(info.param.name);
    });

bool under_sanitizer()
{
#if defined(SELSORT_TESTS_SANITIZED)
    return true;
#else
    return false;
#endif
}

#ifdef _WIN32
// Wine, for one, reports success for a job's memory limit and keeps none:
// the job reads back without it.
bool job_memory_limit_applies(std::uint64_t limit)
{
    const handle job = memory_limited_job(limit);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION kept = {};
    return job.valid() &&
           QueryInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &kept,
                                     sizeof kept, nullptr) != 0 &&
           (kept.BasicLimitInformation.LimitFlags & JOB_OBJECT_LIMIT_PROCESS_MEMORY) !=
               0 &&
           kept.ProcessMemoryLimit == limit;
}
#else
// qemu-user, for one, reports success for an address-space limit and does
// not apply it, to keep its own allocations working.
bool address_space_limit_applies(rlim_t limit)
{
    const pid_t pid = fork();
    if (pid == 0) {
        const rlimit wanted = {limit, limit};
        rlimit got = {0, 0};
        const bool applied = setrlimit(RLIMIT_AS, &wanted) == 0 &&
                             getrlimit(RLIMIT_AS, &got) == 0 && got.rlim_cur == limit;
        _exit(applied ? 0 : 1);
    }
    return pid > 0 && exit_status(pid) == 0;
}
#endif

TEST(Errors, AllocationFailureIsReported)
{
    const std::uint64_t limit = std::uint64_t{256} << 20;
#ifdef _WIN32
    if (!job_memory_limit_applies(limit))
        GTEST_SKIP() << "job memory limits are accepted but not kept here "
                        "(as under wine)";
#else
    if (!address_space_limit_applies(static_cast<rlim_t>(limit)))
        GTEST_SKIP() << "address-space limits are accepted but not applied here "
                        "(as under qemu-user)";
#endif
    if (under_sanitizer() || !wrapper_words().empty())
        GTEST_SKIP() << "sanitizers and wrappers reserve more address space "
                        "than the limit";
    run_setup setup;
    setup.input = "1000000000\n1 2 3\n";
    setup.memory_limit = limit;
    const outcome result = run_selsort(setup);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(
        result.err,
        as_written("selsort: input.txt: not enough memory for 1000000000 elements\n"));
    EXPECT_EQ(result.status, 1);
}

TEST(Errors, FailedWriteIsReported)
{
    run_setup setup;
    setup.input = "3\n5 -2 9\n";
#ifdef _WIN32
    // Windows has no device that is always full. A handle opened only for
    // reading refuses every write, which the C runtime reports as EBADF.
    setup.stdout_read_only = true;
    const std::string reason = "Bad file descriptor";
#else
    setup.stdout_path = "/dev/full";
    const std::string reason = "No space left on device";
#endif
    const outcome result = run_selsort(setup);
    EXPECT_EQ(result.err, "selsort: stdout: " + reason + newline);
    EXPECT_EQ(result.status, 1);
}

#ifdef _WIN32

// Reads from `pipe` until `wanted` bytes have arrived or `deadline` passes.
std::string read_until(HANDLE pipe, std::size_t wanted,
                       std::chrono::steady_clock::time_point deadline)
{
    std::string got;
    char buffer[256];
    while (got.size() < wanted && std::chrono::steady_clock::now() < deadline) {
        DWORD available = 0;
        if (PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) == 0)
            break;
        if (available == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        DWORD n = 0;
        const DWORD asked = std::min<DWORD>(sizeof buffer, available);
        if (ReadFile(pipe, buffer, asked, &n, nullptr) == 0 || n == 0)
            break;
        got.append(buffer, n);
    }
    return got;
}

TEST(Wait, HoldsUntilOneCharacterArrivesWithOutputFlushed)
{
    scratch_dir dir;
    write_file(dir.path() / "input.txt", wait_input);
    const std::string listing = as_written(wait_listing);

    // selsort inherits one end of each pipe; the other ends stay here only.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE ends[4] = {};
    ASSERT_NE(CreatePipe(&ends[0], &ends[1], &inherit, 0), 0);
    handle keyboard_read(ends[0]);
    handle keyboard_write(ends[1]);
    ASSERT_NE(CreatePipe(&ends[2], &ends[3], &inherit, 0), 0);
    handle screen_read(ends[2]);
    handle screen_write(ends[3]);
    ASSERT_NE(SetHandleInformation(keyboard_write.get(), HANDLE_FLAG_INHERIT, 0), 0);
    ASSERT_NE(SetHandleInformation(screen_read.get(), HANDLE_FLAG_INHERIT, 0), 0);
    handle err = open_for_child("NUL", GENERIC_WRITE, OPEN_EXISTING);
    const selsort_command command;
    const child_process child = start_selsort(command, dir.path(), keyboard_read.get(),
                                              screen_write.get(), err.get(), false);
    keyboard_read.reset();
    screen_write.reset();
    err.reset();

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    EXPECT_EQ(read_until(screen_read.get(), listing.size(), deadline), listing);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(WaitForSingleObject(child.process.get(), 0), WAIT_TIMEOUT)
        << "exited before any key";

    DWORD written = 0;
    ASSERT_NE(WriteFile(keyboard_write.get(), "x", 1, &written, nullptr), 0);
    keyboard_write.reset();
    EXPECT_EQ(exit_status(child), 0);
}

#else

// Reads from `fd` until `wanted` bytes have arrived or `deadline` passes.
std::string read_until(int fd, std::size_t wanted,
                       std::chrono::steady_clock::time_point deadline)
{
    std::string got;
    char buffer[256];
    while (got.size() < wanted && std::chrono::steady_clock::now() < deadline) {
        pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

TEST(Wait, HoldsUntilOneCharacterArrivesWithOutputFlushed)
{
    scratch_dir dir;
    write_file(dir.path() / "input.txt", wait_input);
    const std::string listing = as_written(wait_listing);

    int keyboard[2];
    int screen[2];
    ASSERT_EQ(pipe(keyboard), 0);
    ASSERT_EQ(pipe(screen), 0);
    const int err = open("/dev/null", O_WRONLY);
    const selsort_command command;
    const pid_t pid = fork();
    if (pid == 0) {
        close(keyboard[1]);
        close(screen[0]);
        exec_selsort(command, dir.path(), keyboard[0], screen[1], err, 0);
    }
    ASSERT_GT(pid, 0);
    close(keyboard[0]);
    close(screen[1]);
    close(err);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    EXPECT_EQ(read_until(screen[0], listing.size(), deadline), listing);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    int raw = 0;
    EXPECT_EQ(waitpid(pid, &raw, WNOHANG), 0) << "exited before any key";

    ASSERT_EQ(write(keyboard[1], "x", 1), 1);
    close(keyboard[1]);
    EXPECT_EQ(exit_status(pid), 0);
    close(screen[0]);
}

#endif

}  // namespace
