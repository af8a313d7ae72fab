// The words the emulator finds when its sockets do not fit the open-file limit.
#include <gtest/gtest.h>

#include "ledcard-sim/open_file_limit.h"

namespace ledcard::sim {
namespace {

TEST(SocketsPastTheLimit, RefusesOnlyWhatTheLimitCannotHoldWithItsOtherDescriptors) {
  const OpenFileLimit limit{1024, 4096, false};
  EXPECT_FALSE(SocketsPastTheLimit(992, limit).has_value());
  const std::optional<QString> refusal = SocketsPastTheLimit(993, limit);
  ASSERT_TRUE(refusal.has_value());
  for (const char* part : {"this fleet needs 993 sockets", "limit of this process is 1024",
                           "hard limit 4096", "\"ulimit -n 1057\"", "--bind 0.0.0.0"}) {
    EXPECT_TRUE(refusal->contains(QString::fromUtf8(part))) << part << " in "
                                                            << refusal->toStdString();
  }
  EXPECT_FALSE(SocketsPastTheLimit(1'000'000, OpenFileLimit{0, 0, true}).has_value());
  EXPECT_FALSE(SocketsPastTheLimit(1'000'000, std::nullopt).has_value())
      << "a system without the limit";
}

TEST(OutOfSocketsMessage, NamesTheProcessLimitOrElseTheSystemsOne) {
  const QString underLimit = OutOfSocketsMessage(1020, 5000, OpenFileLimit{1024, 1024, false});
  EXPECT_TRUE(underLimit.contains(QStringLiteral("cannot open socket 1020 of the 5000")));
  EXPECT_TRUE(underLimit.contains(QStringLiteral("\"ulimit -n 5064\""))) << underLimit.toStdString();

  const QString systemWide = OutOfSocketsMessage(300, 500, OpenFileLimit{65536, 65536, false});
  EXPECT_TRUE(systemWide.contains(QStringLiteral("fs.file-max"))) << systemWide.toStdString();
  EXPECT_FALSE(systemWide.contains(QStringLiteral("ulimit")));
}

}  // namespace
}  // namespace ledcard::sim
