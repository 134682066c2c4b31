// Replaces operator new in one test program to record the largest single request, so that a test
// can show a refused picture never got its pixel memory. Include from one source file only.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<size_t> LargestAllocation{0};

void* operator new(std::size_t size) {
    size_t largest = LargestAllocation.load();
    while (size > largest && !LargestAllocation.compare_exchange_weak(largest, size)) {
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
