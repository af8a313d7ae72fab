#pragma once
// The outcome of an operation that gives no value: done, or the error that stopped it.
#include <utility>

#include "protocol/result.h"

namespace ledcard {

class [[nodiscard]] Status {
 public:
  Status() = default;                                              // done
  Status(Error error) : error_(std::move(error)), failed_(true) {}  // NOLINT: implicit on purpose
  static Status Done() { return Status(); }

  explicit operator bool() const { return !failed_; }
  bool ok() const { return !failed_; }
  const Error& error() const { return error_; }

 private:
  Error error_;
  bool failed_ = false;
};

}  // namespace ledcard
