// Choosing the host's own address, and the retry while it is loopback.
#include <gtest/gtest.h>
#include <QHostAddress>
#include <ostream>
#include <vector>

#include "net/local_address.h"

namespace ledcard::net {
namespace {

// Checks three functions that work on addresses passed in, so no resolver or network interface is
// asked. IsLoopbackText classifies a text, PickLocalAddress chooses from the host name's addresses
// and those of the interfaces, and LoopbackRetryWanted decides from the chosen text and a count
// whether to look up again. Addresses builds the lists in the order given, which matters because
// the choice depends on position.
QList<QHostAddress> Addresses(std::initializer_list<const char*> texts) {
  QList<QHostAddress> addresses;
  for (const char* text : texts) addresses.push_back(QHostAddress(QString::fromLatin1(text)));
  return addresses;
}

TEST(IsLoopbackText, TheWholeOf127Slash8AndNothingElse) {
  const std::pair<const char*, bool> cases[] = {{"127.0.0.1", true},
                                                {"127.0.1.1", true},
                                                {"127.255.255.254", true},
                                                {" 127.0.0.1 ", true},
                                                {"126.255.255.255", false},
                                                {"128.0.0.1", false},
                                                {"10.0.0.1", false},
                                                {"::1", false},
                                                {"", false},
                                                {"localhost", false},
                                                {"127.0.0.1x", false}};
  for (const auto& [text, loopback] : cases) {
    EXPECT_EQ(IsLoopbackText(QString::fromLatin1(text)), loopback) << text;
  }
}

struct PickCase {
  QList<QHostAddress> hostName;
  QList<QHostAddress> interfaces;
  const char* expected;
};
void PrintTo(const PickCase& c, std::ostream* out) {
  for (const QHostAddress& address : c.hostName) *out << address.toString().toStdString() << ' ';
  *out << "gives \"" << c.expected << '"';
}

class PickLocalAddressFrom : public ::testing::TestWithParam<PickCase> {};

TEST_P(PickLocalAddressFrom, PrefersTheLastRealAddressOfTheHostName) {
  EXPECT_EQ(PickLocalAddress(GetParam().hostName, GetParam().interfaces),
            QString::fromLatin1(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PickLocalAddressFrom,
    ::testing::Values(
        // the resolver's last IPv4 entry that is not loopback
        PickCase{Addresses({"192.168.1.5", "10.0.0.7", "127.0.1.1"}), Addresses({"172.16.0.1"}),
                 "10.0.0.7"},
        PickCase{Addresses({"10.0.0.7", "fe80::1"}), {}, "10.0.0.7"},
        // Debian's own name: only 127.0.1.1, so the interfaces decide
        PickCase{Addresses({"127.0.1.1"}),
                 Addresses({"127.0.0.1", "fe80::2", "192.168.1.5", "10.0.0.7"}), "192.168.1.5"},
        // no interface with a real address either: the last loopback result
        PickCase{Addresses({"127.0.0.1", "127.0.1.1"}), Addresses({"127.0.0.1"}), "127.0.1.1"},
        // the name resolves to nothing usable
        PickCase{{}, Addresses({"192.168.1.5"}), ""},
        PickCase{Addresses({"::1"}), Addresses({"192.168.1.5"}), ""}));

TEST(LoopbackRetryWanted, OnlyExactly127001AndAtMostSevenLookups) {
  const struct {
    const char* address;
    int lookupsSoFar;
    bool wanted;
  } cases[] = {{"127.0.0.1", 0, true},  {"127.0.0.1", 6, true}, {"127.0.0.1", 7, false},
               {"127.0.1.1", 0, false}, {"", 0, false},         {"192.168.1.5", 0, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(LoopbackRetryWanted(QString::fromLatin1(c.address), c.lookupsSoFar), c.wanted)
        << c.address << " after " << c.lookupsSoFar;
  }
}

}  // namespace
}  // namespace ledcard::net
