#ifndef TESTS_SUPPORT_SANITIZERS_H
#define TESTS_SUPPORT_SANITIZERS_H

// MCGEN_UNDER_SANITIZER: the build runs under AddressSanitizer or
// ThreadSanitizer, which need far more address space and stack than the
// program itself, so tests of tight limits cannot run there.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define MCGEN_UNDER_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MCGEN_UNDER_SANITIZER 1
#endif

#endif
