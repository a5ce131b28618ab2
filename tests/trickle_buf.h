// SPDX-License-Identifier: MIT
// A stream buffer that hands out its text a few characters at a time, for
// the tests and fuzz_input.
#ifndef SELSORT_TESTS_TRICKLE_BUF_H
#define SELSORT_TESTS_TRICKLE_BUF_H

#include <algorithm>
#include <cstddef>
#include <ios>
#include <memory>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

// Hands out its text a few characters at a time, with a get area of the
// next size from `sizes` after each refill, or with no get area at all when
// `sizes` is empty, as an unbuffered stream buffer does. Values then arrive
// split across refills at every position. Each get area is storage of its
// own, of just its size, so that the sanitizers catch a read beyond it.
// When `seekable`, it tells its position and goes back to one it told, as a
// file does; otherwise it can do neither, as a pipe cannot.
class trickle_buf : public std::streambuf {
public:
    trickle_buf(std::string text, std::vector<std::size_t> sizes, bool seekable = true)
        : text_(std::move(text)), sizes_(std::move(sizes)), seekable_(seekable)
    {
    }

    // What the reader left unread.
    std::string rest()
    {
        std::string left;
        for (int_type c = sgetc(); !traits_type::eq_int_type(c, traits_type::eof());
             c = snextc())
            left += traits_type::to_char_type(c);
        return left;
    }

protected:
    pos_type seekoff(off_type off, std::ios_base::seekdir dir,
                     std::ios_base::openmode which) override
    {
        if (!seekable_ || off != 0 || dir != std::ios_base::cur ||
            which != std::ios_base::in)
            return pos_type(off_type(-1));
        return pos_type(off_type(
            at_ + (gptr() != nullptr ? static_cast<std::size_t>(gptr() - eback()) : 0)));
    }

    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override
    {
        const auto at = static_cast<off_type>(pos);
        if (!seekable_ || which != std::ios_base::in || at < 0 ||
            static_cast<std::size_t>(at) > text_.size())
            return pos_type(off_type(-1));
        at_ = static_cast<std::size_t>(at);
        setg(nullptr, nullptr, nullptr);
        return pos;
    }

    int_type underflow() override
    {
        if (gptr() != nullptr) {
            at_ += static_cast<std::size_t>(gptr() - eback());
            setg(nullptr, nullptr, nullptr);
        }
        if (at_ == text_.size())
            return traits_type::eof();
        if (!sizes_.empty()) {
            const std::size_t size =
                std::min(sizes_[refills_++ % sizes_.size()], text_.size() - at_);
            window_.reset(new char[size]);
            text_.copy(window_.get(), size, at_);
            setg(window_.get(), window_.get(), window_.get() + size);
        }
        return traits_type::to_int_type(text_[at_]);
    }

    int_type uflow() override
    {
        const int_type c = underflow();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            if (gptr() != nullptr)
                gbump(1);
            else
                ++at_;
        }
        return c;
    }

private:
    std::string text_;
    std::vector<std::size_t> sizes_;
    std::unique_ptr<char[]> window_;
    bool seekable_;
    std::size_t at_ = 0;  // where window_ begins in text_
    std::size_t refills_ = 0;
};

#endif
