#pragma once
// Network namespaces for end-to-end tests: a private link (a bridge in a namespace of its own)
// with member namespaces attached by veth pairs, each with its own addresses. Nothing is ever
// created in the test's own namespace, so the machine's network is never touched, and
// everything is removed when the TestNetwork goes, also after a failed assertion. Needs root.
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace ledcard::testsupport {

// Why namespaces cannot be made here (not root, no `ip`), or nothing when they can.
std::optional<QString> NamespacesUnavailable();

class NetworkNamespace {
 public:
  explicit NetworkNamespace(QString name) : name_(std::move(name)) {}
  const QString& name() const { return name_; }
  // `ip -n <name> <arguments>`; the error text (command and its output) on failure.
  std::optional<QString> Ip(const QStringList& arguments) const;
  // The program and arguments that run `program` inside: `ip netns exec <name> program ...`.
  QStringList ExecCommand(const QString& program, const QStringList& arguments) const;

 private:
  QString name_;
};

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
  const QString& error() const { return error_; }

 private:
  NetworkNamespace* Create(const QString& member);
  bool Fail(const QString& error);

  QString prefix_;
  std::vector<std::unique_ptr<NetworkNamespace>> namespaces_;  // the bridge's first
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
