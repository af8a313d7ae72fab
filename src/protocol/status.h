#pragma once
// The outcome of an operation that gives no value: done, or the error that stopped it.
#include <optional>
#include <utility>

#include "protocol/result.h"

namespace ledcard {

class [[nodiscard]] Status {
 public:
  Status() = default;                                // done
  Status(Error error) : error_(std::move(error)) {}  // NOLINT: implicit on purpose
  static Status Done() { return Status(); }

  explicit operator bool() const { return ok(); }
  bool ok() const { return !error_.has_value(); }
  // The error that stopped the operation; an empty Error when it was done.
  const Error& error() const {
    static const Error kNoError;
    return error_ ? *error_ : kNoError;
  }

 private:
  std::optional<Error> error_;
};

}  // namespace ledcard
