/*
 * Serves picture bytes from three places in order: bytes saved by Peek, then the caller's buffer
 * as first filled, then fresh fills from the data callback. Read drains the peeked vector before
 * the buffer. Refill overwrites the whole buffer and resets offset_. position_ counts only bytes
 * handed out by Read, so Peek leaves it unchanged. Once ended_ is set, the callback is not called
 * again.
 */
#include "imgdecmp/image_stream.h"

#include <algorithm>
#include <cstring>

namespace ce::imgdecmp {

// A missing callback, a missing buffer or zero capacity marks the stream ended at once. Only
// already_in_buffer (clipped to capacity) can then be read, and Refill never calls the callback.
ImageStream::ImageStream(BYTE* buffer, DWORD capacity, DWORD already_in_buffer,
                         GETIMAGEDATA get_data, LPARAM parameter, RefillHook on_refill)
    : data_(buffer),
      buffer_(buffer),
      capacity_(capacity),
      available_(std::min<size_t>(already_in_buffer, capacity)),
      get_data_(get_data),
      parameter_(parameter),
      on_refill_(std::move(on_refill)),
      ended_(get_data == nullptr || buffer == nullptr || capacity == 0) {}

// A memory stream has no buffer_ and starts ended, so it never refills; data_ points into the
// span, which must outlive the stream.
ImageStream::ImageStream(std::span<const BYTE> bytes)
    : data_(bytes.data()), available_(bytes.size()), ended_(true) {}

bool ImageStream::Refill() {
  if (ended_) return false;
  // The cap is measured against bytes already delivered by Read, not against what the callback
  // supplied.
  if (position_ >= kMaxStreamBytes) {
    ended_ = true;
    return false;
  }
  DWORD got = get_data_(reinterpret_cast<LPSTR>(buffer_), static_cast<DWORD>(capacity_), parameter_);
  // A callback that claims more than the buffer holds is believed only up to the buffer.
  available_ = std::min<size_t>(got, capacity_);
  offset_ = 0;
  if (available_ == 0) ended_ = true;
  // The hook also runs on the final empty refill, so progress is reported once more at the end.
  if (on_refill_) on_refill_();
  return available_ != 0;
}

size_t ImageStream::Read(void* out, size_t size) {
  auto* to = static_cast<BYTE*>(out);
  size_t done = 0;
  // Peeked bytes come first; once they are used up, peeked_offset_ equals peeked_.size() and this
  // loop is skipped.
  while (done < size && peeked_offset_ < peeked_.size()) {
    size_t n = std::min(size - done, peeked_.size() - peeked_offset_);
    std::memcpy(to + done, peeked_.data() + peeked_offset_, n);
    peeked_offset_ += n;
    done += n;
  }
  while (done < size) {
    // Example: with 5120 bytes available and a request for 10000, the loop copies the buffer,
    // refills, and continues until done reaches 10000 or the callback gives 0.
    if (offset_ == available_ && !Refill()) break;
    size_t n = std::min(size - done, available_ - offset_);
    std::memcpy(to + done, data_ + offset_, n);
    offset_ += n;
    done += n;
  }
  position_ += done;
  return done;
}

bool ImageStream::Skip(size_t size) {
  BYTE scratch[512];
  while (size > 0) {
    size_t n = std::min(size, sizeof scratch);
    // A short read means the data ended; the bytes already consumed are not put back.
    if (Read(scratch, n) != n) return false;
    size -= n;
  }
  return true;
}

std::span<const BYTE> ImageStream::Peek(size_t size) {
  // Only the start of the stream is ever peeked, before anything has been read.
  if (peeked_offset_ == 0 && peeked_.size() < size) {
    size_t have = peeked_.size();
    peeked_.resize(size);
    size_t before = position_;
    peeked_offset_ = peeked_.size();  // Read must not serve the bytes being collected
    size_t got = 0;
    while (have + got < size) {
      if (offset_ == available_ && !Refill()) break;
      size_t n = std::min(size - have - got, available_ - offset_);
      std::memcpy(peeked_.data() + have + got, data_ + offset_, n);
      offset_ += n;
      got += n;
    }
    // When the data ends early, the vector is trimmed to what arrived, so the returned span can be
    // shorter than size.
    peeked_.resize(have + got);
    peeked_offset_ = 0;
    position_ = before;
  }
  return std::span<const BYTE>(peeked_.data(), std::min(size, peeked_.size()));
}

}  // namespace ce::imgdecmp
