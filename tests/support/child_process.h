// SPDX-License-Identifier: MIT
// The built program run as a child process in a scratch directory of its
// own, with its standard streams captured: to its end, or held at its wait
// for a key. child_process_posix.cpp and child_process_windows.cpp each
// build this for their system.
#ifndef SELSORT_TESTS_CHILD_PROCESS_H
#define SELSORT_TESTS_CHILD_PROCESS_H

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct outcome {
    std::string out;
    std::string err;
    int status = -1;  // exit status, or -1 when the program did not exit
};

struct run_setup {
    std::optional<std::string> input;  // content of input.txt; none: no file
    bool input_is_directory = false;
    std::vector<std::string> arguments;  // after the program's name
    std::string keyboard;                // standard input, which then ends
    bool stdout_refuses_writes = false;  // default: captured
    // Bytes of address space (POSIX) or of committed memory (Windows);
    // 0: unlimited.
    std::uint64_t memory_limit = 0;
};

// How the program's text streams end a line: on Windows the C runtime
// writes every '\n' as CR LF.
extern const char* const newline;

// `text`, whose lines end in '\n', as the program's streams deliver it.
std::string as_written(const std::string& text);

// The system's reason when input.txt is a directory, and when standard
// output refuses every write (stdout_refuses_writes).
extern const char* const directory_reason;
extern const char* const refused_write_reason;

class scratch_dir {
public:
    scratch_dir();
    ~scratch_dir();
    scratch_dir(const scratch_dir&) = delete;
    scratch_dir& operator=(const scratch_dir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

void write_file(const std::filesystem::path& path, const std::string& content);
std::string read_file(const std::filesystem::path& path);

// A command that every run of selsort goes through, such as valgrind, from
// SELSORT_TEST_WRAPPER (words separated by spaces); empty when unset.
std::vector<std::string> wrapper_words();

// Whether the system keeps a memory limit of `limit` bytes on a child once
// it reports success: some, as qemu-user and wine do, accept it and keep
// none.
bool memory_limit_applies(std::uint64_t limit);

// Runs selsort to its end, with `setup.keyboard` as its standard input.
outcome run_selsort(const run_setup& setup);

struct run_files;

// selsort, started with a standard input that stays open until a key is
// typed (setup.keyboard is not used), so that it waits at its end.
class waiting_selsort {
public:
    explicit waiting_selsort(const run_setup& setup);
    // Ends the standard input, so that a run that still waits ends too.
    ~waiting_selsort();
    waiting_selsort(const waiting_selsort&) = delete;
    waiting_selsort& operator=(const waiting_selsort&) = delete;

    // What standard output or error holds once it holds `bytes` bytes, or
    // once `deadline` has passed.
    std::string output_after(std::size_t bytes,
                             std::chrono::steady_clock::time_point deadline) const;
    std::string error_after(std::size_t bytes,
                            std::chrono::steady_clock::time_point deadline) const;
    // Whether it has exited, without waiting for it.
    bool has_exited();
    // Types `key` and ends the standard input, waits for selsort to exit, and
    // returns what it wrote.
    outcome type_key(char key);

    // The system's own part: the process, and this end of its input.
    struct state;

private:
    run_setup setup_;
    std::unique_ptr<run_files> files_;
    std::unique_ptr<state> state_;
};

#endif
