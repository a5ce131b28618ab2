// SPDX-License-Identifier: MIT
// The child-process layer on POSIX: fork and exec, with descriptors for the
// standard streams and an address-space limit set in the child.

#include "child_process.h"
#include "child_process_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace fs = std::filesystem;

const char* const newline = "\n";
// POSIX opens a directory but cannot read it as a file.
const char* const directory_reason = "Is a directory";
const char* const refused_write_reason = "No space left on device";

scratch_dir::scratch_dir()
{
    std::string pattern = (fs::temp_directory_path() / "selsort-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

namespace {

// The command line that runs selsort, built before fork so that the child
// only calls what is safe there.
class selsort_command {
public:
    explicit selsort_command(const std::vector<std::string>& arguments)
        : words_(wrapper_words())
    {
        words_.emplace_back(SELSORT_PATH);
        words_.insert(words_.end(), arguments.begin(), arguments.end());
        for (std::string& word : words_)
            argv_.push_back(word.data());
        argv_.push_back(nullptr);
    }
    char* const* argv() const { return argv_.data(); }

private:
    std::vector<std::string> words_;
    std::vector<char*> argv_;
};

int exit_status_of(int raw)
{
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

int wait_for_exit(pid_t pid)
{
    int raw = 0;
    while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    return exit_status_of(raw);
}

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

// Lays out the run's directory and starts selsort in it, reading `in`.
// Every descriptor is opened close-on-exec, so that the child holds only
// its three standard streams.
pid_t start_selsort(const run_setup& setup, const run_files& files, int in)
{
    lay_out_input(setup, files);

    // Always full: every write fails.
    const fs::path out_path =
        setup.stdout_refuses_writes ? fs::path("/dev/full") : files.out();
    const int out =
        open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err =
        open(files.err().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0 || err < 0)
        throw std::runtime_error("cannot open the capture files");

    const selsort_command command(setup.arguments);
    const pid_t pid = fork();
    if (pid == 0)
        exec_selsort(command, files.dir.path(), in, out, err,
                     static_cast<rlim_t>(setup.memory_limit));
    close(out);
    close(err);
    if (pid < 0)
        throw std::runtime_error("fork failed");
    return pid;
}

}  // namespace

// qemu-user, for one, reports success for an address-space limit and does
// not apply it, to keep its own allocations working.
bool memory_limit_applies(std::uint64_t limit)
{
    const pid_t pid = fork();
    if (pid == 0) {
        const rlimit wanted = {static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
        rlimit got = {0, 0};
        const bool applied = setrlimit(RLIMIT_AS, &wanted) == 0 &&
                             getrlimit(RLIMIT_AS, &got) == 0 && got.rlim_cur == limit;
        _exit(applied ? 0 : 1);
    }
    return pid > 0 && wait_for_exit(pid) == 0;
}

outcome run_selsort(const run_setup& setup)
{
    const run_files files;
    const fs::path keyboard = files.captures.path() / "keyboard";
    write_file(keyboard, setup.keyboard);
    const int in = open(keyboard.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        throw std::runtime_error("cannot open the keyboard file");
    const pid_t pid = start_selsort(setup, files, in);
    close(in);
    return finished(setup, files, wait_for_exit(pid));
}

struct waiting_selsort::state {
    int keyboard = -1;  // this end of the pipe that is selsort's standard input
    pid_t pid = -1;
    std::optional<int> status;

    void end_keyboard()
    {
        if (keyboard >= 0)
            close(keyboard);
        keyboard = -1;
    }
    int wait()
    {
        if (!status)
            status = wait_for_exit(pid);
        return *status;
    }
};

waiting_selsort::waiting_selsort(const run_setup& setup)
    : setup_(setup), files_(new run_files), state_(new state)
{
    int keyboard[2];
    if (pipe(keyboard) != 0)
        throw std::runtime_error("cannot make a pipe");
    fcntl(keyboard[0], F_SETFD, FD_CLOEXEC);
    fcntl(keyboard[1], F_SETFD, FD_CLOEXEC);
    try {
        state_->pid = start_selsort(setup, *files_, keyboard[0]);
    } catch (...) {
        close(keyboard[0]);
        close(keyboard[1]);
        throw;
    }
    close(keyboard[0]);
    state_->keyboard = keyboard[1];
}

waiting_selsort::~waiting_selsort()
{
    state_->end_keyboard();
    state_->wait();
}

bool waiting_selsort::has_exited()
{
    if (state_->status)
        return true;
    int raw = 0;
    if (waitpid(state_->pid, &raw, WNOHANG) != state_->pid)
        return false;
    state_->status = exit_status_of(raw);
    return true;
}

outcome waiting_selsort::type_key(char key)
{
    // A run that no longer reads would otherwise end the test with SIGPIPE
    // instead of a failed expectation.
    signal(SIGPIPE, SIG_IGN);
    if (state_->keyboard >= 0) {
        // A key that cannot be typed shows in the outcome: selsort then
        // exits at the end of its input, or has exited already.
        const ssize_t typed = write(state_->keyboard, &key, 1);
        static_cast<void>(typed);
    }
    state_->end_keyboard();
    return finished(setup_, *files_, state_->wait());
}
