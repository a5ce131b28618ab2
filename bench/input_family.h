// SPDX-License-Identifier: MIT
// A family of inputs with parameters, for the search for the input that
// costs the sort most (worst_input_search.cpp) and for the worst inputs it
// found, which the benchmark runs as named patterns: how many distinct
// values, how they are spaced and signed, in clusters or not, in what order,
// with jumps and ties, and where in the array they stand.
#ifndef SELSORT_BENCH_INPUT_FAMILY_H
#define SELSORT_BENCH_INPUT_FAMILY_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// Each parameter of the family, with its range of values, both ends in.
enum family_parameter {
    distinct_log2,       // 2^x distinct values, 0 to 24
    spacing,             // linear, geometric, random, mixed scales
    ratio_thousandths,   // geometric spacing: each 1 + x/1000 times the one before
    signs,               // positive, random, negative, alternating by rank
    clusters_log2,       // none (0), or 2^x clusters of the values
    cluster_width_log2,  // a cluster spans 2^x
    order,               // random, ascending, descending, runs up, runs down, interleaved
    run_log2,            // runs of 2^x elements
    jumps_thousandths,   // a block of 64 moved far, x in 1000 of them
    ties_thousandths,    // an element the copy of the one before, x in 1000
    region,  // the whole array, front half, back half, middle, every other 4096
    family_parameters
};

using family_point = std::array<int, family_parameters>;

struct parameter_range {
    const char* name;
    int low;
    int high;
};

inline const parameter_range (&family_ranges())[family_parameters]
{
    static const parameter_range ranges[family_parameters] = {
        {"distinct_log2", 0, 24},
        {"spacing", 0, 3},
        {"ratio_thousandths", 1, 1000},
        {"signs", 0, 3},
        {"clusters_log2", 0, 16},
        {"cluster_width_log2", 0, 30},
        {"order", 0, 5},
        {"run_log2", 1, 20},
        {"jumps_thousandths", 0, 1000},
        {"ties_thousandths", 0, 1000},
        {"region", 0, 4}};
    return ranges;
}

// The point as name=value pairs, comma separated, as family_point_from reads.
inline std::string family_point_text(const family_point& p)
{
    std::ostringstream out;
    for (int i = 0; i < family_parameters; ++i)
        out << (i == 0 ? "" : ",") << family_ranges()[i].name << '=' << p[i];
    return out.str();
}

// Reads family_point_text's form; false when a name or value is wrong.
inline bool family_point_from(const std::string& text, family_point& p)
{
    p = family_point{};
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        const std::size_t equals = item.find('=');
        if (equals == std::string::npos)
            return false;
        const std::string name = item.substr(0, equals);
        int i = 0;
        while (i < family_parameters && name != family_ranges()[i].name)
            ++i;
        if (i == family_parameters)
            return false;
        try {
            p[i] = std::stoi(item.substr(equals + 1));
        } catch (...) {
            return false;
        }
        if (p[i] < family_ranges()[i].low || p[i] > family_ranges()[i].high)
            return false;
    }
    return true;
}

// The distinct values of point p, in increasing order of rank before their
// signs: magnitudes spaced as p says, within clusters when it has them.
inline std::vector<std::int64_t> family_magnitudes(const family_point& p, std::size_t d,
                                                   std::mt19937& rng)
{
    constexpr double largest = 2147483647.0;
    std::vector<std::int64_t> m(d);
    const double ratio = 1.0 + p[ratio_thousandths] / 1000.0;
    // Geometric magnitudes wrap round before they leave int32.
    const auto span =
        static_cast<std::size_t>(std::max(1.0, std::log(largest / 2) / std::log(ratio)));
    for (std::size_t i = 0; i < d; ++i) {
        double v = 0;
        switch (p[spacing]) {
        case 0:
            v = largest * static_cast<double>(i) / static_cast<double>(d);
            break;
        case 1:
            v = 2 * std::pow(ratio, static_cast<double>(i % span));
            break;
        case 2:
            v = std::uniform_real_distribution<double>(0, largest)(rng);
            break;
        default:
            v = std::ldexp(std::uniform_real_distribution<double>(0, 1)(rng), rng() % 31);
        }
        m[i] = static_cast<std::int64_t>(std::min(v, largest));
    }
    if (p[clusters_log2] > 0) {
        // Value i in cluster i mod C, the cluster's values spread over its
        // width above its centre, the centres spaced as the values were.
        const std::size_t c =
            std::min<std::size_t>(d, std::size_t{1} << p[clusters_log2]);
        const std::int64_t width = std::int64_t{1} << p[cluster_width_log2];
        std::vector<std::int64_t> centre(m.begin(),
                                         m.begin() + static_cast<std::ptrdiff_t>(c));
        const std::size_t per = (d + c - 1) / c;
        for (std::size_t i = 0; i < d; ++i)
            m[i] = std::min<std::int64_t>(centre[i % c] +
                                              width * static_cast<std::int64_t>(i / c) /
                                                  static_cast<std::int64_t>(per),
                                          static_cast<std::int64_t>(largest));
    }
    std::sort(m.begin(), m.end());
    return m;
}

// n elements of the family at point p, the same for the same p and seed.
inline std::vector<std::int32_t> family_input(const family_point& p, std::size_t n,
                                              unsigned seed = 2027)
{
    std::mt19937 rng(seed);
    const std::size_t d = std::min(n, std::size_t{1} << p[distinct_log2]);
    const std::vector<std::int64_t> magnitude =
        family_magnitudes(p, std::max<std::size_t>(d, 1), rng);
    std::vector<std::int64_t> value(magnitude.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const bool negative = p[signs] == 2 || (p[signs] == 1 && rng() % 2 == 1) ||
                              (p[signs] == 3 && i % 2 == 1);
        value[i] = negative ? -magnitude[i] - 1 : magnitude[i];
    }
    // Where the family stands; the rest holds values of the whole range.
    const auto in_region = [&](std::size_t i) {
        switch (p[region]) {
        case 0:
            return true;
        case 1:
            return i < n / 2;
        case 2:
            return i >= n / 2;
        case 3:
            return i >= n / 4 && i < n - n / 4;
        default:
            return i / 4096 % 2 == 0;
        }
    };
    std::vector<std::int32_t> family;
    std::vector<std::size_t> where;
    std::vector<std::int32_t> v(n);
    std::uniform_int_distribution<std::size_t> pick(0, value.size() - 1);
    std::uniform_int_distribution<int> thousandth(0, 999);
    for (std::size_t i = 0; i < n; ++i) {
        if (!in_region(i)) {
            v[i] = static_cast<std::int32_t>(rng());
            continue;
        }
        const bool tie = !family.empty() && thousandth(rng) < p[ties_thousandths];
        family.push_back(tie ? family.back()
                             : static_cast<std::int32_t>(value[pick(rng)]));
        where.push_back(i);
    }
    const std::size_t run = std::size_t{1} << p[run_log2];
    switch (p[order]) {
    case 1:
        std::sort(family.begin(), family.end());
        break;
    case 2:
        std::sort(family.begin(), family.end(), std::greater<>());
        break;
    case 3:
    case 4:
        for (std::size_t at = 0; at < family.size(); at += run) {
            const auto first = family.begin() + static_cast<std::ptrdiff_t>(at);
            const auto last = family.begin() + static_cast<std::ptrdiff_t>(
                                                   std::min(family.size(), at + run));
            if (p[order] == 3)
                std::sort(first, last);
            else
                std::sort(first, last, std::greater<>());
        }
        break;
    case 5: {
        // Two ascending runs, one falling, interleaved element by element.
        std::sort(family.begin(), family.end());
        std::vector<std::int32_t> woven(family.size());
        for (std::size_t i = 0; i < family.size(); ++i)
            woven[i] = i % 2 == 0 ? family[i / 2] : family[family.size() - 1 - i / 2];
        family.swap(woven);
        break;
    }
    default:
        break;
    }
    for (std::size_t j = 0; j < family.size(); ++j)
        v[where[j]] = family[j];
    // A jump moves a block of 64 a quarter of the range on, wrapping round.
    for (std::size_t block = 0; block < n; block += 64)
        if (thousandth(rng) < p[jumps_thousandths])
            for (std::size_t i = block; i < std::min(n, block + 64); ++i)
                v[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(v[i]) +
                                                 (1U << 30));
    return v;
}

// The worst inputs the search found, by the n and kernel it was run at,
// kept as named patterns of the benchmark and the whole runs.
struct found_input {
    const char* name;
    const char* point;
};
constexpr found_input found_inputs[] = {
    {"found_100k",
     "distinct_log2=4,spacing=2,ratio_thousandths=1,signs=1,clusters_log2=12,"
     "cluster_width_log2=10,order=4,run_log2=17,jumps_thousandths=129,"
     "ties_thousandths=519,region=0"},
    {"found_100k_avx2",
     "distinct_log2=17,spacing=3,ratio_thousandths=534,signs=1,clusters_log2=8,"
     "cluster_width_log2=8,order=2,run_log2=13,jumps_thousandths=220,"
     "ties_thousandths=637,region=0"},
    {"found_100k_vec128",
     "distinct_log2=18,spacing=3,ratio_thousandths=477,signs=1,clusters_log2=10,"
     "cluster_width_log2=13,order=0,run_log2=1,jumps_thousandths=736,"
     "ties_thousandths=75,region=0"},
    {"found_1m",
     "distinct_log2=18,spacing=3,ratio_thousandths=480,signs=3,clusters_log2=4,"
     "cluster_width_log2=15,order=2,run_log2=15,jumps_thousandths=486,"
     "ties_thousandths=265,region=0"},
    {"found_4m",
     "distinct_log2=6,spacing=1,ratio_thousandths=930,signs=2,clusters_log2=5,"
     "cluster_width_log2=4,order=5,run_log2=13,jumps_thousandths=549,"
     "ties_thousandths=842,region=2"},
};

// The point that `name_or_point` names in found_inputs, or that it spells
// out; false when it does neither.
inline bool family_point_named(const std::string& name_or_point, family_point& p)
{
    for (const found_input& f : found_inputs)
        if (name_or_point == f.name)
            return family_point_from(f.point, p);
    return family_point_from(name_or_point, p);
}

#endif
