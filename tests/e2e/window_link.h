#pragma once
// A private link for the configuration tool's windows: the tool's namespace on 10.233.1.0/24
// and emulated cards in namespaces of their own, on the tool's subnet or on 10.233.2.0/24.
// Cards with a route back answer the sender; cards without one answer by broadcast, as cards
// on another subnet do. The test moves its thread into the tool's namespace, so the windows'
// endpoint and the adapter enumeration see only that namespace.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QTableView>

#include "net/adapters.h"
#include "support/netns.h"
#include "ui/window_flow_support.h"

namespace ledcard::ui::testing {

inline const QString kToolAddress = QStringLiteral("10.233.1.1");

struct CardOnLink {
  QString member;   // the namespace's part of the name: "card1"
  QString address;  // the card's IP, on eth0 as a /24
  QString mac;
  int version = 54;
  bool answersByBroadcast = false;  // no route to the tool's subnet
  QStringList faults;               // more options of the emulator
  QStringList spareAddresses;       // also on eth0: where the card may be moved by a write
};

inline CardOnLink Card(const char* member, const char* address, const char* mac, int version,
                       bool answersByBroadcast = false) {
  CardOnLink card;
  card.member = QString::fromLatin1(member);
  card.address = QString::fromLatin1(address);
  card.mac = QString::fromLatin1(mac);
  card.version = version;
  card.answersByBroadcast = answersByBroadcast;
  return card;
}

class WindowLink {
 public:
  explicit WindowLink(const QString& tag) : network_(tag) {}

  // Builds the link and starts the emulators; the error text, or nothing.
  std::optional<std::string> Build(const QStringList& toolAddresses,
                                   const std::vector<CardOnLink>& cards) {
    tool =
        network_.AddMember(QStringLiteral("tool"), toolAddresses.first() + QStringLiteral("/24"));
    if (tool == nullptr) return network_.error().toStdString();
    for (const QString& more : toolAddresses.mid(1)) {
      if (auto error =
              tool->Ip({QStringLiteral("addr"), QStringLiteral("add"), more + QStringLiteral("/24"),
                        QStringLiteral("dev"), QStringLiteral("eth0")})) {
        return error->toStdString();
      }
    }
    // The tool reaches the cards' subnet on the link itself.
    if (auto error = tool->Ip({QStringLiteral("route"), QStringLiteral("add"),
                               QStringLiteral("10.233.2.0/24"), QStringLiteral("dev"),
                               QStringLiteral("eth0")})) {
      return error->toStdString();
    }
    for (const CardOnLink& card : cards) {
      testsupport::NetworkNamespace* space =
          network_.AddMember(card.member, card.address + QStringLiteral("/24"));
      if (space == nullptr) return network_.error().toStdString();
      for (const QString& spare : card.spareAddresses) {
        if (auto error = space->Ip({QStringLiteral("addr"), QStringLiteral("add"),
                                    spare + QStringLiteral("/24"), QStringLiteral("dev"),
                                    QStringLiteral("eth0")})) {
          return error->toStdString();
        }
      }
      const bool sameSubnet = card.address.startsWith(QStringLiteral("10.233.1."));
      if (!card.answersByBroadcast && !sameSubnet) {
        if (auto error = space->Ip({QStringLiteral("route"), QStringLiteral("add"),
                                    QStringLiteral("10.233.1.0/24"), QStringLiteral("dev"),
                                    QStringLiteral("eth0")})) {
          return error->toStdString();
        }
      }
      QStringList arguments = {QStringLiteral("--bind"),      card.address,
                               QStringLiteral("--first-mac"), card.mac,
                               QStringLiteral("--firmware"),  QString::number(card.version)};
      if (card.answersByBroadcast)
        arguments << QStringLiteral("--reply") << QStringLiteral("broadcast");
      arguments << card.faults << QStringLiteral("-v");
      emulators.push_back(std::make_unique<Emulator>());
      if (!testsupport::StartEmulatorIn(*emulators.back(), *space, arguments)) {
        return "emulator " + card.member.toStdString() +
               " did not start: " + emulators.back()->Output().toStdString();
      }
    }
    return std::nullopt;
  }

  std::string Logs() {
    std::string all;
    for (auto& emulator : emulators) all += emulator->Output().toStdString() + "\n----\n";
    return all;
  }

  testsupport::NetworkNamespace* tool = nullptr;
  std::vector<std::unique_ptr<Emulator>> emulators;

 private:
  testsupport::TestNetwork network_;
};

// The machine inside the tool's namespace: its real interfaces, the tool's address as the
// host's own, no pauses.
inline NetworkEnvironment NamespaceMachine() {
  NetworkEnvironment environment;
  environment.enumerateAdapters = [] { return net::EnumerateAdapters(); };
  environment.lookupLocalAddress = [] { return kToolAddress; };
  environment.rebindPauseMs = 0;
  environment.loopbackRetryWaitMs = 0;
  return environment;
}

// Selects the main list's row whose MAC column is `mac` and opens it as a double click does.
inline bool OpenCard(TForm1& form, const QString& mac) {
  const auto& rows = form.devices().model->rows();
  for (std::size_t row = 0; row < rows.size(); ++row) {
    if (QString::fromStdString(rows[row].Mac) != mac) continue;
    form.devices().lvModList->selectRow(static_cast<int>(row));
    DoubleClickList(form);
    return true;
  }
  return false;
}

}  // namespace ledcard::ui::testing
