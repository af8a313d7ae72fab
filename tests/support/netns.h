#pragma once
// Network namespaces for tests that need real links and broadcasts: a private link (a bridge
// in a namespace of its own, made when the first member joins) with member namespaces attached
// by veth pairs, each with its own addresses; or namespaces of their own that the test wires
// itself. Nothing is ever
// created in the test's own namespace, so the machine's network is never touched, and
// everything is removed when the TestNetwork goes, also after a failed assertion. Needs root.
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "support/emulator_process.h"

namespace ledcard::testsupport {

// Why namespaces cannot be made here (not root, no `ip`), or nothing when they can.
std::optional<QString> NamespacesUnavailable();

class NetworkNamespace {
 public:
  explicit NetworkNamespace(QString name) : name_(std::move(name)) {}
  const QString& name() const { return name_; }
  // `ip -n <name> <arguments>`; the error text (command and its output) on failure.
  std::optional<QString> Ip(const QStringList& arguments) const;
  // The same with the arguments in one line, split at blanks: "addr add 10.0.0.1/24 dev eth0".
  std::optional<QString> Ip(const QString& line) const;
  // The program and arguments that run `program` inside: `ip netns exec <name> program ...`.
  QStringList ExecCommand(const QString& program, const QStringList& arguments) const;

 private:
  QString name_;
};

// Starts `emulator` inside `space` with these arguments.
bool StartEmulatorIn(EmulatorProcess& emulator, const NetworkNamespace& space,
                     const QStringList& arguments);

class TestNetwork {
 public:
  // `tag` names the test; the namespaces are "lc<pid>-<tag>-<member>". Leftovers of test
  // processes that died before they could clean up are removed first.
  explicit TestNetwork(const QString& tag);
  ~TestNetwork();
  TestNetwork(const TestNetwork&) = delete;
  TestNetwork& operator=(const TestNetwork&) = delete;

  // A new namespace on the link: its end of the veth is "eth0" with `cidr` (for example
  // "10.231.1.1/24"), up, and its loopback up. Nothing, with error() set, on failure.
  NetworkNamespace* AddMember(const QString& member, const QString& cidr);
  // A namespace with only its loopback, up, on no link: the test adds the links it needs.
  NetworkNamespace* AddNamespace(const QString& member);
  const QString& error() const { return error_; }

 private:
  NetworkNamespace* Create(const QString& member);
  bool MakeBridge();
  bool Fail(const QString& error);

  QString prefix_;
  std::vector<std::unique_ptr<NetworkNamespace>> namespaces_;
  NetworkNamespace* bridge_ = nullptr;
  int veths_ = 0;
  QString error_;
};

// Moves the calling thread into a namespace and back again when it goes. Sockets made while
// it lives belong to that namespace; processes started meanwhile inherit it.
class NamespaceEntry {
 public:
  explicit NamespaceEntry(const NetworkNamespace& space);
  ~NamespaceEntry();
  NamespaceEntry(const NamespaceEntry&) = delete;
  NamespaceEntry& operator=(const NamespaceEntry&) = delete;
  bool entered() const { return entered_; }
  const QString& error() const { return error_; }

 private:
  int original_ = -1;
  bool entered_ = false;
  QString error_;
};

}  // namespace ledcard::testsupport
