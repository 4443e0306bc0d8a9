#pragma once
// A decoded image: rows of RGBA pixels, 8 bits per component, first row first.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

// Pixel buffers are as large as the image a file describes, so running out of
// memory for one is an ordinary failure to report, not the end of the process:
// their memory comes from the non-throwing operator new, and a refusal is a
// std::bad_alloc for the loader to catch, also where the throwing operator new
// would end the process instead (under AddressSanitizer, or a new handler that
// aborts).
template <class T>
struct PixelAllocator {
  using value_type = T;
  PixelAllocator() = default;
  template <class U>
  explicit PixelAllocator(const PixelAllocator<U>&) {}
  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    void* memory = ::operator new(n * sizeof(T), std::nothrow);
    if (memory == nullptr) throw std::bad_alloc();
    return static_cast<T*>(memory);
  }
  void deallocate(T* memory, std::size_t) noexcept { ::operator delete(memory); }
  friend bool operator==(const PixelAllocator&, const PixelAllocator&) { return true; }
  friend bool operator!=(const PixelAllocator&, const PixelAllocator&) { return false; }
};

using Pixels = std::vector<std::uint8_t, PixelAllocator<std::uint8_t>>;

struct Image {
  int width = 0;
  int height = 0;
  Pixels rgba;  // width * height * 4 bytes
};

struct ImageLoadResult {
  std::unique_ptr<Image> image;  // null when the file could not be decoded
  std::string reason;            // why there is no image; empty on success
};
