#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace qm::dxf {

// Append-only storage whose contents never move, so views into it stay valid for the life of
// the drawing. Holds the strings and lists of all entities in a few large blocks.
struct Arena {
    static constexpr size_t BLOCK = size_t{1} << 20;
    std::vector<std::unique_ptr<std::byte[]>> blocks;
    std::byte* cur = nullptr;
    size_t left = 0;

    void* allocate(size_t size, size_t align) {
        size_t pad = (align - reinterpret_cast<std::uintptr_t>(cur) % align) % align;
        if (cur == nullptr || pad + size > left) {
            size_t want = size + align;
            if (want > BLOCK / 4) { // large pieces get a block of their own
                blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(want));
                std::byte* p = blocks.back().get();
                p += (align - reinterpret_cast<std::uintptr_t>(p) % align) % align;
                return p;
            }
            blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(BLOCK));
            cur = blocks.back().get();
            left = BLOCK;
            pad = (align - reinterpret_cast<std::uintptr_t>(cur) % align) % align;
        }
        std::byte* p = cur + pad;
        cur = p + size;
        left -= pad + size;
        return p;
    }

    std::string_view store(std::string_view s) {
        if (s.empty()) return {};
        auto* p = static_cast<char*>(allocate(s.size(), 1));
        std::memcpy(p, s.data(), s.size());
        return {p, s.size()};
    }

    template <class T> std::span<const T> store(std::span<const T> items) {
        if (items.empty()) return {};
        auto* p = static_cast<T*>(allocate(items.size_bytes(), alignof(T)));
        std::memcpy(static_cast<void*>(p), items.data(), items.size_bytes());
        return {p, items.size()};
    }
};

} // namespace qm::dxf
