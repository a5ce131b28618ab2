// SPDX-License-Identifier: MIT
// The whole-run baseline: the program as a textbook writes it, with
// formatted stream input and output and the plain selection sort, and
// nothing checked. Only for timing against selsort on good input.

#include <cstdint>
#include <fstream>
#include <iostream>

#include "textbook_selection_sort.h"

int main()
{
    std::ifstream input("input.txt");
    std::int32_t n = 0;
    input >> n;
    auto* const a = new std::int32_t[static_cast<unsigned>(n)];
    for (std::int32_t i = 0; i < n; ++i)
        input >> a[i];
    std::cout << "Array:" << std::endl;
    for (std::int32_t i = 0; i < n; ++i)
        std::cout << a[i] << " ";
    std::cout << std::endl;
    textbook_selection_sort(a, n);
    std::cout << "Sorted array:" << std::endl;
    for (std::int32_t i = 0; i < n; ++i)
        std::cout << a[i] << " ";
    std::cout << std::endl;
    std::cin.get();
    delete[] a;
    return 0;
}
