// SPDX-License-Identifier: MIT
// The parts of the child-process layer that are the same on every system.

#include "child_process.h"
#include "child_process_files.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

// Lays out a run's input, gathers what it wrote, and polls the captures of a run still going,
// around the system-specific code that starts and waits for selsort. Captured text passes through
// files, reopened and read whole each time, so no read position is kept between calls. The input
// must be laid out before the start, and finished called after the exit, or the captures may be
// cut short.
std::string as_written(const std::string& text)
{
    std::string written;
    // With newline "\r\n", "a\nb" becomes "a\r\nb"; with "\n" it is unchanged.
    for (const char c : text) {
        if (c == '\n')
            written += newline;
        else
            written += c;
    }
    return written;
}

void write_file(const std::filesystem::path& path, const std::string& content)
{
    // The temporary stream closes at the end of this statement, so the content can be read back at
    // once.
    std::ofstream(path, std::ios::binary) << content;
}

std::string read_file(const std::filesystem::path& path)
{
    // Binary keeps CR LF as written, to compare with as_written; a file that cannot be opened
    // reads as "".
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::vector<std::string> wrapper_words()
{
    std::vector<std::string> words;
    const char* const wrapper = std::getenv("SELSORT_TEST_WRAPPER");
    // An unset variable gives a null pointer, from which no std::string may be built.
    std::istringstream in(wrapper != nullptr ? wrapper : "");
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

scratch_dir::~scratch_dir()
{
    // With an error_code, a failed removal does not throw out of the destructor, which would end
    // the process.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void lay_out_input(const run_setup& setup, const run_files& files)
{
    const std::filesystem::path input = files.dir.path() / "input.txt";
    // The directory wins when both are set; with neither, input.txt does not exist.
    if (setup.input_is_directory)
        std::filesystem::create_directory(input);
    else if (setup.input)
        write_file(input, *setup.input);
}

outcome finished(const run_setup& setup, const run_files& files, int status)
{
    outcome result;
    result.status = status;
    if (!setup.stdout_refuses_writes)
        result.out = read_file(files.out());
    result.err = read_file(files.err());
    return result;
}

std::string read_when_long(const std::filesystem::path& path, std::size_t bytes,
                           std::chrono::steady_clock::time_point deadline)
{
    std::string got = read_file(path);
    // The first read precedes the clock check, so a passed deadline still yields the present
    // content, which may be shorter or longer than `bytes`.
    while (got.size() < bytes && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        got = read_file(path);
    }
    return got;
}

std::string
waiting_selsort::output_after(std::size_t bytes,
                              std::chrono::steady_clock::time_point deadline) const
{
    // Nothing can be captured here, so polling would only last until the deadline.
    if (setup_.stdout_refuses_writes)
        return "";
    return read_when_long(files_->out(), bytes, deadline);
}

std::string
waiting_selsort::error_after(std::size_t bytes,
                             std::chrono::steady_clock::time_point deadline) const
{
    return read_when_long(files_->err(), bytes, deadline);
}
