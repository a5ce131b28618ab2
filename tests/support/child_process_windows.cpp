// SPDX-License-Identifier: MIT
// The child-process layer on Windows: CreateProcess with inherited handles
// for the standard streams, and a job that limits the memory it commits.

#include "child_process.h"
#include "child_process_files.h"

#include <windows.h>

#include <random>
#include <stdexcept>
#include <utility>

namespace fs = std::filesystem;

const char* const newline = "\r\n";
// Windows refuses to open a directory as a file, which its C runtime
// reports as EACCES.
const char* const directory_reason = "Permission denied";
// A handle opened only for reading, which the C runtime reports as EBADF.
const char* const refused_write_reason = "Bad file descriptor";

scratch_dir::scratch_dir()
{
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate =
            fs::temp_directory_path() / ("selsort-" + std::to_string(random()));
        if (fs::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a scratch directory");
}

namespace {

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
    explicit selsort_command(const std::vector<std::string>& arguments)
    {
        for (const std::string& word : wrapper_words())
            append(fs::path(word).wstring());
        append(fs::absolute(SELSORT_PATH).make_preferred().wstring());
        for (const std::string& word : arguments)
            append(fs::path(word).wstring());
    }
    // CreateProcessW may write to the line it gets, so each call gets a copy.
    std::wstring line() const { return line_; }

private:
    // Each word quoted; the words given here hold no quote or backslash
    // that would need escaping.
    void append(const std::wstring& word)
    {
        if (!line_.empty())
            line_ += L' ';
        line_ += L'"' + word + L'"';
    }
    std::wstring line_;
};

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

int wait_for_exit(HANDLE process)
{
    DWORD code = 0;
    if (WaitForSingleObject(process, INFINITE) != WAIT_OBJECT_0 ||
        GetExitCodeProcess(process, &code) == 0)
        return -1;
    return static_cast<int>(code);
}

// A running selsort, and the job that limits its memory, which must last
// as long as it runs.
struct started_selsort {
    handle process;
    handle job;
};

// Lays out the run's directory and starts selsort in it, reading `in`,
// which must be inheritable. A child whose memory is limited starts
// suspended, and runs once it is in its job.
started_selsort start_selsort(const run_setup& setup, const run_files& files, HANDLE in)
{
    lay_out_input(setup, files);

    // Windows has no device that is always full; a handle opened only for
    // reading refuses every write.
    if (setup.stdout_refuses_writes)
        write_file(files.out(), "");
    handle out = setup.stdout_refuses_writes
                     ? open_for_child(files.out(), GENERIC_READ, OPEN_EXISTING)
                     : open_for_child(files.out(), GENERIC_WRITE, CREATE_ALWAYS);
    handle err = open_for_child(files.err(), GENERIC_WRITE, CREATE_ALWAYS);

    const selsort_command command(setup.arguments);
    const bool limited = setup.memory_limit != 0;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out.get();
    startup.hStdError = err.get();
    PROCESS_INFORMATION info = {};
    std::wstring line = command.line();
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                       limited ? CREATE_SUSPENDED : 0, nullptr, files.dir.path().c_str(),
                       &startup, &info) == 0)
        throw std::runtime_error("CreateProcess failed");
    started_selsort started{handle(info.hProcess), handle()};
    const handle thread(info.hThread);
    if (limited) {
        started.job = memory_limited_job(setup.memory_limit);
        if (!started.job.valid() ||
            AssignProcessToJobObject(started.job.get(), started.process.get()) == 0) {
            TerminateProcess(started.process.get(), 127);
            throw std::runtime_error("cannot limit the memory of selsort");
        }
        ResumeThread(thread.get());
    }
    return started;
}

}  // namespace

// Wine, for one, reports success for a job's memory limit and keeps none:
// the job reads back without it.
bool memory_limit_applies(std::uint64_t limit)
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

outcome run_selsort(const run_setup& setup)
{
    const run_files files;
    const fs::path keyboard = files.captures.path() / "keyboard";
    write_file(keyboard, setup.keyboard);
    started_selsort started = [&] {
        const handle in = open_for_child(keyboard, GENERIC_READ, OPEN_EXISTING);
        return start_selsort(setup, files, in.get());
    }();
    return finished(setup, files, wait_for_exit(started.process.get()));
}

struct waiting_selsort::state {
    handle keyboard;  // this end of the pipe that is selsort's standard input
    started_selsort started;
    std::optional<int> status;

    int wait()
    {
        if (!status)
            status = wait_for_exit(started.process.get());
        return *status;
    }
};

waiting_selsort::waiting_selsort(const run_setup& setup)
    : setup_(setup), files_(new run_files), state_(new state)
{
    // selsort inherits one end of the pipe; the other end stays here only.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE ends[2] = {};
    if (CreatePipe(&ends[0], &ends[1], &inherit, 0) == 0)
        throw std::runtime_error("cannot make a pipe");
    const handle child_end(ends[0]);
    state_->keyboard = handle(ends[1]);
    if (SetHandleInformation(state_->keyboard.get(), HANDLE_FLAG_INHERIT, 0) == 0)
        throw std::runtime_error("cannot keep the pipe's end from selsort");
    state_->started = start_selsort(setup, *files_, child_end.get());
}

waiting_selsort::~waiting_selsort()
{
    state_->keyboard.reset();
    state_->wait();
}

bool waiting_selsort::has_exited()
{
    return state_->status ||
           WaitForSingleObject(state_->started.process.get(), 0) == WAIT_OBJECT_0;
}

outcome waiting_selsort::type_key(char key)
{
    if (state_->keyboard.valid()) {
        // A key that cannot be typed shows in the outcome: selsort then
        // exits at the end of its input, or has exited already.
        DWORD typed = 0;
        WriteFile(state_->keyboard.get(), &key, 1, &typed, nullptr);
    }
    state_->keyboard.reset();
    return finished(setup_, *files_, state_->wait());
}
