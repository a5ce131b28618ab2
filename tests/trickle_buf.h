// SPDX-License-Identifier: MIT
// A stream buffer that hands out its text a few characters at a time, for
// the tests and fuzz_input.
#ifndef SELSORT_TESTS_TRICKLE_BUF_H
#define SELSORT_TESTS_TRICKLE_BUF_H

#include <algorithm>
#include <cstddef>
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
class trickle_buf : public std::streambuf {
public:
    trickle_buf(std::string text, std::vector<std::size_t> sizes)
        : text_(std::move(text)), sizes_(std::move(sizes))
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
    std::size_t at_ = 0;  // where window_ begins in text_
    std::size_t refills_ = 0;
};

#endif
