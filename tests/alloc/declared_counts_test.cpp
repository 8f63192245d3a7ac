// Allocations made while a drawing loads, counted by a global operator new that only this
// binary replaces.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "dxf/reader.h"
#include "dxf_encoder.h"
#include "test_support.h"

using namespace qm::test;
using namespace qm::dxf;

// The largest single allocation made while `counting` is set: a declared count must never
// turn into a reservation.
namespace {
std::atomic<bool> counting{false};
std::atomic<size_t> largest{0};
std::atomic<size_t> allocated{0};

void* counted(size_t size) {
    if (counting.load(std::memory_order_relaxed)) {
        allocated += size;
        size_t seen = largest.load();
        while (size > seen && !largest.compare_exchange_weak(seen, size)) {
        }
    }
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
} // namespace

void* operator new(size_t size) {
    return counted(size);
}
void* operator new[](size_t size) {
    return counted(size);
}
// Every form that can pair with the deletes below goes through malloc too, or a sanitizer
// sees its own operator new freed by free().
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return counted(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    try {
        return counted(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}

// Declared counts of vertices, knots and loops far beyond what the file holds.
TEST(HostileInput, DeclaredCountsAllocateNothingLarge) {
    const Pairs pairs = {
        {0, "SECTION"},     {2, "ENTITIES"},
        {0, "LWPOLYLINE"},  {90, "2147483647"},
        {10, "0"},          {20, "0"},
        {10, "1"},          {20, "1"},
        {0, "SPLINE"},      {71, "3"},
        {72, "32767"},      {73, "32767"},
        {74, "32767"},      {40, "0"},
        {40, "1"},          {10, "0"},
        {20, "0"},          {30, "0"},
        {0, "POLYLINE"},    {66, "1"},
        {71, "32767"},      {72, "32767"},
        {0, "HATCH"},       {91, "2147483647"},
        {93, "2147483647"}, {160, "9223372036854775807"},
        {0, "ENDSEC"},      {0, "EOF"},
    };
    const std::string forms[] = {text_dxf(pairs), binary_dxf(pairs, CodeWidth::One),
                                 binary_dxf(pairs, CodeWidth::Two)};
    for (const std::string& bytes : forms) {
        ASSERT_LT(bytes.size(), 400u);
        largest = 0;
        allocated = 0;
        counting = true;
        LoadResult result = load_drawing_from_bytes(bytes);
        counting = false;
        ASSERT_TRUE(std::holds_alternative<DxfDrawing>(result))
            << describe(std::get<Error>(result));
        // The HATCH is kept with what little it holds.
        EXPECT_EQ(std::get<DxfDrawing>(result).entities.size(), 4u);
        // The drawing's string storage takes one block of a mebibyte; nothing beyond that.
        EXPECT_LE(largest.load(), size_t{1} << 20);
        EXPECT_LE(allocated.load(), size_t{2} << 20);
    }
}
