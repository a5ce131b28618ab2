// SPDX-License-Identifier: MIT
// Part of the child-process layer that both systems' files share: where a
// run keeps its files, and reading what it wrote.
#ifndef SELSORT_TESTS_CHILD_PROCESS_FILES_H
#define SELSORT_TESTS_CHILD_PROCESS_FILES_H

#include "child_process.h"

// `dir` holds input.txt alone, and the captured streams live outside it.
struct run_files {
    scratch_dir dir;
    scratch_dir captures;

    std::filesystem::path out() const { return captures.path() / "out"; }
    std::filesystem::path err() const { return captures.path() / "err"; }
};

// Lays out input.txt as `setup` asks.
void lay_out_input(const run_setup& setup, const run_files& files);

// What the run wrote, once it has exited with `status`.
outcome finished(const run_setup& setup, const run_files& files, int status);

// What `path` holds once it holds `bytes` bytes, or once `deadline` has
// passed.
std::string read_when_long(const std::filesystem::path& path, std::size_t bytes,
                           std::chrono::steady_clock::time_point deadline);

#endif
