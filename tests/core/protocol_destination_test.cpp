#include <gtest/gtest.h>

#include "protocol/destination.h"

namespace ledcard::protocol {
namespace {

TEST(DestinationFor, FollowsTheRequestKindAddressingAndTypedAddress) {
  struct Case {
    RequestKind kind;
    bool byMac;
    const char* target;
    Destination expected;
  };
  const Case cases[] = {
      {RequestKind::Search, false, "", {"255.255.255.255", true, 8800}},
      {RequestKind::Search, true, "", {"255.255.255.255", true, 8800}},
      {RequestKind::Search, false, "127.0.0.9", {"127.0.0.9", false, 8800}},
      {RequestKind::ReadOrWrite, true, "", {"255.255.255.255", true, 8800}},
      {RequestKind::ReadOrWrite, true, "127.0.0.9", {"127.0.0.9", false, 8800}},
      {RequestKind::ReadOrWrite, false, "", {"192.168.1.100", false, 8800}},
      {RequestKind::ReadOrWrite, false, "127.0.0.9", {"127.0.0.9", false, 8800}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DestinationFor(c.kind, c.byMac, c.target, "192.168.1.100"), c.expected)
        << "kind " << static_cast<int>(c.kind) << " byMac " << c.byMac << " target " << c.target;
  }
}

}  // namespace
}  // namespace ledcard::protocol
