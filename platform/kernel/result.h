// Result<T>: how the inside of the platform reports failure. Only the Win32-style wrappers
// turn a failed result into FALSE/0 plus the last error (see Fail() below), in one place.
#pragma once

#include <cassert>
#include <utility>
#include <variant>

#include "ce/errors.h"

namespace ce {

// A failure carries the handheld error code that GetLastError will report.
struct Error {
  DWORD code;
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}
  Result(Error error) : state_(error) { assert(error.code != ERROR_SUCCESS); }

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & {
    assert(ok());
    return std::get<0>(state_);
  }
  T&& value() && {
    assert(ok());
    return std::get<0>(std::move(state_));
  }
  const T& value() const& {
    assert(ok());
    return std::get<0>(state_);
  }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  Error error() const {
    assert(!ok());
    return std::get<1>(state_);
  }
  DWORD code() const { return ok() ? ERROR_SUCCESS : error().code; }

 private:
  std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(error) { assert(error.code != ERROR_SUCCESS); }

  bool ok() const { return error_.code == ERROR_SUCCESS; }
  explicit operator bool() const { return ok(); }
  Error error() const {
    assert(!ok());
    return error_;
  }
  DWORD code() const { return error_.code; }

 private:
  Error error_{ERROR_SUCCESS};
};

using Status = Result<void>;

inline Status Ok() { return {}; }

// At the Win32-style boundary: record the error as the last error and give the API's
// failure value.
template <class T>
T Fail(DWORD code, T failure_value) {
  SetLastError(code);
  return failure_value;
}
inline BOOL Fail(DWORD code) { return Fail<BOOL>(code, FALSE); }
inline BOOL Fail(Error error) { return Fail<BOOL>(error.code, FALSE); }

}  // namespace ce

// Passes a failure up to the caller; an expression of type Result<T> yields its value.
#define CE_TRY(expr)                                    \
  ({                                                    \
    auto ce_try_result_ = (expr);                       \
    if (!ce_try_result_.ok()) return ce_try_result_.error(); \
    std::move(ce_try_result_).value();                  \
  })

// Same for Result<void>, as a statement.
#define CE_TRY_STATUS(expr)                                 \
  do {                                                      \
    auto ce_try_status_ = (expr);                           \
    if (!ce_try_status_.ok()) return ce_try_status_.error(); \
  } while (0)
