// The reference count of the service's objects: the object deletes itself at the last
// Release.
#pragma once

#include <atomic>

#include "ce/types.h"

namespace ce::mlang {

class RefCount {
 public:
  ULONG Add() { return ++count_; }
  // The references left; 0 after the last Release.
  ULONG Drop() { return --count_; }

 private:
  std::atomic<ULONG> count_{1};
};

}  // namespace ce::mlang
