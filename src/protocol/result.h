#pragma once
// A value or the reason there is none. Errors name the field that was wrong.
#include <optional>
#include <string>
#include <utility>

namespace ledcard {

enum class ErrorKind {
  Incomplete,      // a field the write needs is empty or has nothing chosen
  NotANumber,      // a number field holds a text that is not a decimal number
  OutOfRange,      // a number or choice that does not fit its field
  DomainTooLong,   // the server domain has 64 characters or more
  DomainNotAscii,  // the server domain holds a character that is not ASCII
  Network,         // a datagram could not be sent, or the endpoint not opened
  // The settings file: `path` names it.
  SettingsPathNotAFile,    // a directory or a device stands where the file belongs
  SettingsFileUnreadable,  // the file is there but cannot be read (permission, I/O error)
  SettingsFileUnwritable,  // the new content cannot be stored (permission, full disk, ...)
  SettingsEntryRefused,    // a section, key or value that cannot stand in the file
  Other,
};

struct Error {
  Error() = default;
  Error(ErrorKind kind, std::string field, std::string message, std::string path = {})
      : kind(kind), field(std::move(field)), message(std::move(message)), path(std::move(path)) {}

  ErrorKind kind = ErrorKind::Other;
  std::string field;    // the ParameterSet field or control concerned; empty when none
  std::string message;  // what was wrong and what would be right, in English
  std::string path;     // the file concerned; empty when none
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT: implicit on purpose
  Result(Error error) : error_(std::move(error)) {}  // NOLINT
  explicit operator bool() const { return value_.has_value(); }
  bool ok() const { return value_.has_value(); }
  const T& value() const& { return *value_; }
  T& value() & { return *value_; }
  T&& value() && { return std::move(*value_); }
  const T* operator->() const { return &*value_; }
  const T& operator*() const { return *value_; }
  const Error& error() const { return error_; }

 private:
  std::optional<T> value_;
  Error error_;
};

}  // namespace ledcard
