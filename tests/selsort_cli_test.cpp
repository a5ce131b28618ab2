// Runs the built program in a scratch directory and checks what a user sees:
// the bytes on standard output and standard error, and the exit status.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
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
    std::string keyboard;               // standard input
    const char* stdout_path = nullptr;  // default: captured
    rlim_t address_space_limit = 0;     // 0: unlimited
};

class scratch_dir {
public:
    scratch_dir()
    {
        std::string pattern = (fs::temp_directory_path() / "selsort-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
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
    const fs::path input = dir.path() / "input.txt";
    if (setup.input_is_directory)
        fs::create_directory(input);
    else if (setup.input)
        write_file(input, *setup.input);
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
        exec_selsort(command, dir.path(), in, out, err, setup.address_space_limit);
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
    EXPECT_EQ(result.out, GetParam().listing);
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
    EXPECT_EQ(result.err, "selsort: input.txt: " + GetParam().message + "\n");
    EXPECT_EQ(result.status, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Mends, InputError,
    testing::Values(error_case{"Missing", std::nullopt, "No such file or directory"},
                    error_case{"Directory", std::nullopt, "Is a directory", true},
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
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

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

TEST(Errors, AllocationFailureIsReported)
{
    const rlim_t limit = rlim_t{256} << 20;
    if (!address_space_limit_applies(limit))
        GTEST_SKIP() << "address-space limits are accepted but not applied here "
                        "(as under qemu-user)";
    if (under_sanitizer() || !wrapper_words().empty())
        GTEST_SKIP() << "sanitizers and wrappers reserve more address space "
                        "than the limit";
    run_setup setup;
    setup.input = "1000000000\n1 2 3\n";
    setup.address_space_limit = limit;
    const outcome result = run_selsort(setup);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "selsort: input.txt: not enough memory for 1000000000 elements\n");
    EXPECT_EQ(result.status, 1);
}

TEST(Errors, FailedWriteIsReported)
{
    run_setup setup;
    setup.input = "3\n5 -2 9\n";
    setup.stdout_path = "/dev/full";
    const outcome result = run_selsort(setup);
    EXPECT_EQ(result.err, "selsort: stdout: No space left on device\n");
    EXPECT_EQ(result.status, 1);
}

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
    write_file(dir.path() / "input.txt", "2 9 -9");
    const std::string listing = "Array:\n9 -9 \nSorted array:\n-9 9 \n";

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

}  // namespace
