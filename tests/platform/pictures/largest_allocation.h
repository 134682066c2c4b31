// Replaces operator new in one test program to record the largest single request, so that a test
// can show a refused picture never got its pixel memory. Include from one source file only.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<size_t> LargestAllocation{0};

[[gnu::noinline]] void* operator new(std::size_t size) {
    size_t largest = LargestAllocation.load();
    while (size > largest && !LargestAllocation.compare_exchange_weak(largest, size)) {
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) { return operator new(size); }
// All kept out of line: inlined, they would show the compiler malloc paired with operator delete
// (or operator new paired with free) and draw mismatched-allocation warnings.
[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete[](void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
