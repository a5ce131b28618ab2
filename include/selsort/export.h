/* SPDX-License-Identifier: MIT */
/* What marks selsort's interface for export from its shared library, and
   for import into the programs that use that. A static build marks nothing,
   so that a shared library linking selsort statically does not export it. */
#ifndef SELSORT_SELSORT_EXPORT_H
#define SELSORT_SELSORT_EXPORT_H

/* SELSORT_SHARED: the library is, or is being built as, a shared library;
   CMake's target and selsort.pc set it then. SELSORT_BUILDING: selsort's own
   sources are being compiled. */
#if defined(SELSORT_SHARED) && defined(_WIN32)
#if defined(SELSORT_BUILDING)
#define SELSORT_API __declspec(dllexport)
#else
#define SELSORT_API __declspec(dllimport)
#endif
#elif defined(SELSORT_SHARED) && defined(__GNUC__)
#define SELSORT_API __attribute__((visibility("default")))
#else
#define SELSORT_API
#endif

#endif
