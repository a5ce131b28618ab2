// SPDX-License-Identifier: MIT
// The AVX2 run parser: a block's character classes from two 32-byte compares.
#include "io/parse_int32.h"

#if SELSORT_HAVE_AVX2

#include <immintrin.h>

SELSORT_BEGIN_AVX2

namespace selsort::internal::avx2 {

// Bit i set where byte i of `bytes` is at most `most` above `low`: one
// unsigned comparison by subtracting the low bound and taking the minimum.
inline std::uint32_t in_range(__m256i bytes, char low, char most)
{
    const __m256i above = _mm256_sub_epi8(bytes, _mm256_set1_epi8(low));
    const __m256i within =
        _mm256_cmpeq_epi8(_mm256_min_epu8(above, _mm256_set1_epi8(most)), above);
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(within));
}

inline std::uint32_t equal(__m256i bytes, char c)
{
    return static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(c))));
}

struct half_classes {
    std::uint32_t space, digit, sign;
};

inline half_classes classify_half(const char* p)
{
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    return {equal(bytes, ' ') | in_range(bytes, '\t', '\r' - '\t'),
            in_range(bytes, '0', 9), equal(bytes, '+') | equal(bytes, '-')};
}

inline std::uint64_t join(std::uint32_t first, std::uint32_t second)
{
    return first | std::uint64_t{second} << 32;
}

inline char_classes classify_block(const char* block)
{
    const half_classes low = classify_half(block);
    const half_classes high = classify_half(block + 32);
    return {join(low.space, high.space), join(low.digit, high.digit),
            join(low.sign, high.sign)};
}

std::size_t parse_run(const char*& p, const char* end, value32* out, std::size_t room)
{
    run_state run = start_token_run(p, end, out, room);
    for (;;) {
        const char* const block = block_at(run);
        if (!take_classified_block(run, block, classify_block(block)))
            break;
    }
    p = run.at;
    return static_cast<std::size_t>(run.out - out);
}

}  // namespace selsort::internal::avx2

SELSORT_END_AVX2

#endif  // SELSORT_HAVE_AVX2
