// SPDX-License-Identifier: MIT
// selsort_copy: the floor under any listing. Writes "Array:", input.txt's
// bytes, "Sorted array:" and the bytes again to standard output, through one
// 64 KiB buffer and plain system calls: the same bytes read and written as
// a listing of one value a line, with no parsing and no formatting. It lists
// nothing correctly, and is not meant to.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>

namespace {

bool write_all(const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = write(STDOUT_FILENO, data, size);
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool copy_file(int fd, char* buffer, std::size_t size)
{
    if (lseek(fd, 0, SEEK_SET) != 0)
        return false;
    for (;;) {
        const ssize_t got = read(fd, buffer, size);
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (!write_all(buffer, static_cast<std::size_t>(got)))
            return false;
    }
}

}  // namespace

int main()
{
    static char buffer[1 << 16];
    const int fd = open("input.txt", O_RDONLY);
    if (fd < 0)
        return 1;
    const bool ok = write_all("Array:\n", 7) && copy_file(fd, buffer, sizeof buffer) &&
                    write_all("Sorted array:\n", 14) &&
                    copy_file(fd, buffer, sizeof buffer);
    close(fd);
    return ok ? 0 : 1;
}
