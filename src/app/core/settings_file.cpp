// Profile-file rules as Windows applies them: leading blanks before a line are ignored, a line
// whose first character is "[" names a section up to its "]", a line with "=" is a key (the name
// before the first "=", the value after it, both without surrounding blanks) and every other line
// is left alone. Names match without regard to ASCII case; the first matching section and the
// first matching key in it win. Lines are kept as read, each with its own line end, so that
// a write changes exactly one line or adds lines and leaves the rest of the file byte for byte.
#include <charconv>
#include <cstdint>
#include <limits>
#include <utility>

#include "app/core/settings_file.h"

#include "app/core/settings_errors.h"

namespace ledcard::app {
namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != text.npos; }

// The section a header line names; nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  if (first == line.npos || line[first] != '[') return std::nullopt;
  std::string_view name = line.substr(first + 1);
  return Trimmed(name.substr(0, name.find(']')));
}

struct KeyLine {
  std::string_view key;
  std::size_t valueStart;  // where the value begins, behind "=" and the blanks after it
};

std::optional<KeyLine> ParseKeyLine(std::string_view line) {
  const std::size_t equals = line.find('=');
  if (equals == line.npos) return std::nullopt;
  std::size_t valueStart = equals + 1;
  while (valueStart < line.size() && IsBlank(line[valueStart])) ++valueStart;
  return KeyLine{Trimmed(line.substr(0, equals)), valueStart};
}

std::optional<int> ParseDigits(std::string_view digits, int base, bool negative) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t magnitude = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  if (base == 16) {
    // Hexadecimal names the 32 bits themselves: $FFFFFFFF is -1.
    if (magnitude > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    const auto bits = static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
    if (negative && bits == std::numeric_limits<std::int32_t>::min()) return bits;
    return negative ? -bits : bits;
  }
  const std::uint64_t limit =
      negative ? std::uint64_t{1} << 31 : std::uint64_t{std::numeric_limits<std::int32_t>::max()};
  if (magnitude > limit) return std::nullopt;
  return negative ? static_cast<int>(-static_cast<std::int64_t>(magnitude))
                  : static_cast<int>(magnitude);
}

}  // namespace

int ParseProfileInteger(std::string_view text, int defaultValue) {
  text = Trimmed(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  std::optional<int> value;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    value = ParseDigits(text.substr(2), 16, negative);
  } else if (!text.empty() && text.front() == '$') {
    value = ParseDigits(text.substr(1), 16, negative);
  } else {
    value = ParseDigits(text, 10, negative);
  }
  return value.value_or(defaultValue);
}

namespace {

SettingsWriter WriterOrDefault(SettingsWriter writer) {
  return writer ? std::move(writer) : SettingsWriter(WriteFileAtomically);
}

// How often each line end occurs; the most common one is the file's own.
struct LineEndCount {
  std::size_t crlf = 0;
  std::size_t lf = 0;
  std::size_t cr = 0;

  void Add(std::string_view end) {
    if (end == "\r\n") {
      ++crlf;
    } else if (end == "\n") {
      ++lf;
    } else if (end == "\r") {
      ++cr;
    }
  }
  // Windows' own line end wins a tie, and stands for a file without any.
  std::string_view Usual() const {
    if (lf > crlf && lf >= cr) return "\n";
    if (cr > crlf && cr > lf) return "\r";
    return "\r\n";
  }
};

}  // namespace

ProfileFile::ProfileFile(std::filesystem::path path, SettingsWriter writer)
    : path_(std::move(path)), writer_(WriterOrDefault(std::move(writer))) {}

ProfileFile::ProfileFile(std::filesystem::path path, SettingsWriter writer, std::string_view text)
    : path_(std::move(path)), writer_(WriterOrDefault(std::move(writer))) {
  Parse(text);
}

ProfileFile ProfileFile::FromText(std::filesystem::path path, std::string_view text,
                                  SettingsWriter writer) {
  return ProfileFile(std::move(path), std::move(writer), text);
}

Result<ProfileFile> ProfileFile::Open(std::filesystem::path path,
                                      const SettingsFileAccess& access) {
  Result<std::string> text = access.read ? access.read(path) : ReadSettingsFile(path);
  if (!text) return text.error();
  return ProfileFile(std::move(path), access.write, text.value());
}

void ProfileFile::Parse(std::string_view text) {
  byteOrderMark_.clear();
  lines_.clear();
  if (text.starts_with(kUtf8ByteOrderMark)) {
    byteOrderMark_ = kUtf8ByteOrderMark;
    text.remove_prefix(kUtf8ByteOrderMark.size());
  }
  LineEndCount ends;
  while (!text.empty()) {
    const std::size_t breakAt = text.find_first_of("\r\n");
    Line line{std::string(text.substr(0, breakAt)), {}};
    if (breakAt != text.npos) {
      const std::size_t endLength = text.compare(breakAt, 2, "\r\n") == 0 ? 2 : 1;
      line.end = std::string(text.substr(breakAt, endLength));
      text.remove_prefix(breakAt + endLength);
      ends.Add(line.end);
    } else {
      text = {};
    }
    lines_.push_back(std::move(line));
  }
  lineEnd_ = std::string(ends.Usual());
}

std::string ProfileFile::Render() const {
  std::string text = byteOrderMark_;
  for (const Line& line : lines_) {
    text += line.text;
    text += line.end;
  }
  return text;
}

std::optional<ProfileFile::SectionRange> ProfileFile::FindSection(std::string_view section) const {
  section = Trimmed(section);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const auto name = SectionName(lines_[i].text);
    if (!name || !EqualIgnoringCase(*name, section)) continue;
    std::size_t end = i + 1;
    while (end < lines_.size() && !SectionName(lines_[end].text)) ++end;
    return SectionRange{i, end};
  }
  return std::nullopt;
}

std::optional<std::size_t> ProfileFile::FindKey(const SectionRange& range,
                                                std::string_view key) const {
  key = Trimmed(key);
  for (std::size_t i = range.header + 1; i < range.end; ++i) {
    const auto keyLine = ParseKeyLine(lines_[i].text);
    if (keyLine && EqualIgnoringCase(keyLine->key, key)) return i;
  }
  return std::nullopt;
}

std::optional<std::string> ProfileFile::ReadString(std::string_view section,
                                                   std::string_view key) const {
  const auto range = FindSection(section);
  if (!range) return std::nullopt;
  const auto index = FindKey(*range, key);
  if (!index) return std::nullopt;
  const std::string_view line = lines_[*index].text;
  return std::string(Trimmed(line.substr(ParseKeyLine(line)->valueStart)));
}

int ProfileFile::ReadInteger(std::string_view section, std::string_view key,
                             int defaultValue) const {
  const auto text = ReadString(section, key);
  return text ? ParseProfileInteger(*text, defaultValue) : defaultValue;
}

bool ProfileFile::ReadBool(std::string_view section, std::string_view key,
                           bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void ProfileFile::InsertLine(std::size_t position, std::string text) {
  // A last line without a line end gets one before anything follows it.
  if (position > 0 && lines_[position - 1].end.empty()) lines_[position - 1].end = lineEnd_;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(position),
                Line{std::move(text), lineEnd_});
}

Status ProfileFile::Update(std::string_view section, std::string_view key, std::string_view value) {
  section = Trimmed(section);
  key = Trimmed(key);
  if (HasLineBreak(section) || section.find(']') != section.npos) {
    return SettingsEntryRefusedError(
        path_, "the section name \"" + std::string(section) + "\" cannot stand in a file");
  }
  if (key.empty() || HasLineBreak(key) || key.find('=') != key.npos || key.front() == '[') {
    return SettingsEntryRefusedError(
        path_, "the key name \"" + std::string(key) + "\" cannot stand in a file");
  }
  if (HasLineBreak(value)) {
    return SettingsEntryRefusedError(path_,
                                     "the value of " + std::string(key) + " holds a line break");
  }

  const std::string keyLine = std::string(key) + "=" + std::string(value);
  const auto range = FindSection(section);
  if (!range) {
    std::string header(1, '[');
    header.append(section).push_back(']');
    InsertLine(lines_.size(), std::move(header));
    InsertLine(lines_.size(), keyLine);
    return Status::Done();
  }
  if (const auto index = FindKey(*range, key)) {
    std::string& line = lines_[*index].text;
    line.replace(ParseKeyLine(line)->valueStart, line.npos, value);
    return Status::Done();
  }
  // Behind the section's last non-blank line, so blank lines that part it from the next
  // section stay where they are.
  std::size_t position = range->header + 1;
  for (std::size_t i = range->header + 1; i < range->end; ++i) {
    if (!Trimmed(lines_[i].text).empty()) position = i + 1;
  }
  InsertLine(position, keyLine);
  return Status::Done();
}

Status ProfileFile::WriteString(std::string_view section, std::string_view key,
                                std::string_view value) {
  std::vector<Line> before = lines_;
  if (Status updated = Update(section, key, value); !updated) return updated;
  if (Status written = writer_(path_, Render()); !written) {
    lines_ = std::move(before);
    return written;
  }
  return Status::Done();
}

Status ProfileFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  return WriteString(section, key, std::to_string(value));
}

Status ProfileFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  return WriteString(section, key, value ? "1" : "0");
}

}  // namespace ledcard::app
