// The bytes of a picture as the decompressor's caller hands them over: first what is already
// in the caller's buffer, then whatever the data callback puts into that same buffer each
// time it is asked, until it gives 0. The callback is never asked again after a 0, nor once
// the stream has given kMaxStreamBytes.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "ce/imgdecmp.h"

namespace ce::imgdecmp {

inline constexpr size_t kMaxStreamBytes = size_t{256} * 1024 * 1024;

class ImageStream {
 public:
  // Called after each refill of the buffer: the caller's progress callback.
  using RefillHook = std::function<void()>;

  ImageStream(BYTE* buffer, DWORD capacity, DWORD already_in_buffer, GETIMAGEDATA get_data,
              LPARAM parameter, RefillHook on_refill = {});
  // A stream over bytes in memory, with nothing more to come.
  explicit ImageStream(std::span<const BYTE> bytes);

  // Copies up to `size` bytes; fewer only at the end of the data.
  size_t Read(void* out, size_t size);
  bool ReadExact(void* out, size_t size) { return Read(out, size) == size; }
  bool Skip(size_t size);
  // The first `size` bytes (fewer when the data is shorter), left to be read again.
  std::span<const BYTE> Peek(size_t size);
  size_t Position() const { return position_; }

 private:
  bool Refill();

  const BYTE* data_ = nullptr;  // what is being read: the caller's buffer
  BYTE* buffer_ = nullptr;      // where refills go; none for bytes in memory
  size_t capacity_ = 0;
  size_t available_ = 0;
  size_t offset_ = 0;
  GETIMAGEDATA get_data_ = nullptr;
  LPARAM parameter_ = 0;
  RefillHook on_refill_;
  bool ended_ = false;
  size_t position_ = 0;
  std::vector<BYTE> peeked_;  // bytes already taken from the buffer but not yet read
  size_t peeked_offset_ = 0;
};

}  // namespace ce::imgdecmp
