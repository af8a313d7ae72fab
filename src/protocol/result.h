#pragma once
// A value or the reason there is none. Errors name the field that was wrong. A value costs no
// Error: the two texts exist only on failure.
#include <string>
#include <utility>
#include <variant>

namespace ledcard {

enum class ErrorKind {
  Incomplete,      // a field the write needs is empty or has nothing chosen
  NotANumber,      // a number field holds a text that is not a decimal number
  OutOfRange,      // a number or choice that does not fit its field
  DomainTooLong,   // the server domain has 64 characters or more
  DomainNotAscii,  // the server domain holds a character that is not ASCII
  // A field a card would not hold as written: it would read back as something else, or the
  // write would not carry it at all.
  NotHeldAsWritten,
  Unreachable,  // values that would leave the card unreachable; written only when confirmed
  Network,      // a datagram could not be sent, or the endpoint not opened
  PortInUse,    // the endpoint's port is held by another program
  Unresolved,   // a destination that gives no IPv4 address (none given, IPv6, no such host)
  // A program's command line that cannot be run as given: an unknown command or option, a
  // value of the wrong form, something missing, an address to bind that must be chosen.
  Usage,
  // A file a program was given (`path` names it): it cannot be read or is no regular file; it
  // cannot be written; it does not hold what it must (not JSON, too large, no cards).
  FileUnreadable,
  FileUnwritable,
  FileNotValid,
  // The system refused what a program needs: its signal handlers, or the sockets of a fleet
  // past the open-file limit.
  System,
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
  // OutOfRange: the lowest and highest values the field takes.
  long long low = 0;
  long long high = 0;
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value)
      : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit on purpose
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}  // NOLINT
  explicit operator bool() const { return ok(); }
  bool ok() const { return state_.index() == 0; }
  const T& value() const& { return std::get<0>(state_); }
  T& value() & { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  const T* operator->() const { return &std::get<0>(state_); }
  const T& operator*() const { return std::get<0>(state_); }
  // The error of a failed result; an empty Error for a value.
  const Error& error() const {
    static const Error kNoError;
    const Error* error = std::get_if<1>(&state_);
    return error != nullptr ? *error : kNoError;
  }

 private:
  std::variant<T, Error> state_;
};

}  // namespace ledcard
