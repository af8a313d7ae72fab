/*
 * Builds throwaway networks by running the ip program and reporting its failures as text. A
 * TestNetwork creates namespaces whose names start with its own prefix, joins members to a bridge
 * through veth pairs, and deletes the namespaces in its destructor. The first error is kept and
 * makes later additions return null, so a test can check once and show the cause. NamespaceEntry
 * instead uses setns to move the calling thread itself.
 */
#include "support/netns.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace ledcard::testsupport {

namespace {

constexpr int kCommandTimeoutMs = 20000;
// This name is taken by the bridge's own namespace, so a member called "br" would clash with it.
const QString kBridgeMember = QStringLiteral("br");

QString IpProgram() { return QStandardPaths::findExecutable(QStringLiteral("ip")); }

// Nothing returned means success. Merging the channels puts whatever ip printed, on either stream,
// into the error text.
std::optional<QString> Run(const QStringList& arguments) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(IpProgram(), arguments);
  const bool finished = process.waitForFinished(kCommandTimeoutMs);
  if (finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) {
    return std::nullopt;
  }
  return QStringLiteral("ip %1: %2")
      .arg(arguments.join(QLatin1Char(' ')),
           finished ? QString::fromLocal8Bit(process.readAll()).trimmed()
                    : QStringLiteral("did not finish"));
}

// Has to be called straight after the failing system call, before another call changes errno.
QString Errno() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Namespaces "lc<pid>-..." whose process is gone: a test that crashed left them.
void RemoveLeftovers() {
  QProcess list;
  list.start(IpProgram(), {QStringLiteral("netns"), QStringLiteral("list")});
  if (!list.waitForFinished(kCommandTimeoutMs)) return;
  static const QRegularExpression ours(QStringLiteral("^lc(\\d+)-\\S+"));
  for (const QString& line : QString::fromLocal8Bit(list.readAll()).split(QLatin1Char('\n'))) {
    // The match ends at the first blank, so captured(0) is the bare name even where ip lists an id
    // after it. From "lc4242-tag-br (id: 0)" it takes pid 4242 and the name "lc4242-tag-br".
    const QRegularExpressionMatch match = ours.match(line);
    if (!match.hasMatch()) continue;
    const auto pid = static_cast<pid_t>(match.captured(1).toLong());
    // Signal 0 only asks whether the process exists. Just ESRCH proves it gone; another error such
    // as EPERM means it is alive but belongs to someone else, so its namespace is left alone.
    if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
    [[maybe_unused]] const auto ignored =
        Run({QStringLiteral("netns"), QStringLiteral("delete"), match.captured(0)});
  }
}

}  // namespace

std::optional<QString> NamespacesUnavailable() {
  if (::geteuid() != 0) return QStringLiteral("creating network namespaces needs root");
  if (IpProgram().isEmpty()) return QStringLiteral("the ip program (iproute2) is not installed");
  return std::nullopt;
}

std::optional<QString> NetworkNamespace::Ip(const QStringList& arguments) const {
  return Run(QStringList{QStringLiteral("-n"), name_} + arguments);
}

std::optional<QString> NetworkNamespace::Ip(const QString& line) const {
  return Ip(line.split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

QStringList NetworkNamespace::ExecCommand(const QString& program,
                                          const QStringList& arguments) const {
  return QStringList{IpProgram(), QStringLiteral("netns"), QStringLiteral("exec"), name_, program} +
         arguments;
}

bool StartEmulatorIn(EmulatorProcess& emulator, const NetworkNamespace& space,
                     const QStringList& arguments) {
  return emulator.StartCommand(space.ExecCommand(EmulatorProcess::Program(), arguments));
}

TestNetwork::TestNetwork(const QString& tag)
    : prefix_(QStringLiteral("lc%1-%2").arg(::getpid()).arg(tag)) {
  RemoveLeftovers();
}

bool TestNetwork::MakeBridge() {
  // The bridge is made once. If a later step fails, bridge_ stays set, but error_ then makes
  // AddMember refuse before it gets here.
  if (bridge_ != nullptr) return true;
  bridge_ = Create(kBridgeMember);
  if (bridge_ == nullptr) return false;
  if (auto error = bridge_->Ip(QStringLiteral("link add br0 type bridge"))) return Fail(*error);
  if (auto error = bridge_->Ip(QStringLiteral("link set br0 up"))) return Fail(*error);
  return true;
}

TestNetwork::~TestNetwork() {
  // Deleting a namespace takes its veth ends, and so their peers, with it.
  for (auto it = namespaces_.rbegin(); it != namespaces_.rend(); ++it) {
    [[maybe_unused]] const auto ignored =
        Run({QStringLiteral("netns"), QStringLiteral("delete"), (*it)->name()});
  }
}

bool TestNetwork::Fail(const QString& error) {
  // Only the first error is kept, since later ones tend to be its consequences. Returning false
  // lets callers write return Fail(...).
  if (error_.isEmpty()) error_ = error;
  return false;
}

NetworkNamespace* TestNetwork::Create(const QString& member) {
  const QString name = prefix_ + QLatin1Char('-') + member;
  if (auto error = Run({QStringLiteral("netns"), QStringLiteral("add"), name})) {
    Fail(*error);
    return nullptr;
  }
  // Stored before the loopback is set up, so the destructor deletes the namespace even if that
  // step fails. The unique_ptr keeps the returned pointer valid when the vector grows.
  namespaces_.push_back(std::make_unique<NetworkNamespace>(name));
  NetworkNamespace* space = namespaces_.back().get();
  if (auto error = space->Ip(QStringLiteral("link set lo up"))) {
    Fail(*error);
    return nullptr;
  }
  return space;
}

NetworkNamespace* TestNetwork::AddNamespace(const QString& member) {
  if (!error_.isEmpty()) return nullptr;
  return Create(member);
}

NetworkNamespace* TestNetwork::AddMember(const QString& member, const QString& cidr) {
  if (!error_.isEmpty() || !MakeBridge()) return nullptr;
  NetworkNamespace* space = Create(member);
  if (space == nullptr) return nullptr;
  // Both ends are made straight inside their namespaces, so their names never meet the
  // names of the host.
  const QString port = QStringLiteral("port%1").arg(++veths_);
  // These steps run inside the bridge's namespace. The first creates the pair and places the peer
  // in the member's namespace, so it must come before memberSteps, which look for eth0 there.
  const QStringList steps[] = {
      {QStringLiteral("link"), QStringLiteral("add"), port, QStringLiteral("type"),
       QStringLiteral("veth"), QStringLiteral("peer"), QStringLiteral("name"),
       QStringLiteral("eth0"), QStringLiteral("netns"), space->name()},
      {QStringLiteral("link"), QStringLiteral("set"), port, QStringLiteral("master"),
       QStringLiteral("br0"), QStringLiteral("up")},
  };
  for (const QStringList& step : steps) {
    if (auto error = bridge_->Ip(step)) {
      Fail(*error);
      return nullptr;
    }
  }
  const QStringList memberSteps[] = {
      {QStringLiteral("addr"), QStringLiteral("add"), cidr, QStringLiteral("dev"),
       QStringLiteral("eth0")},
      {QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("eth0"), QStringLiteral("up")},
  };
  for (const QStringList& step : memberSteps) {
    if (auto error = space->Ip(step)) {
      Fail(*error);
      return nullptr;
    }
  }
  return space;
}

NamespaceEntry::NamespaceEntry(const NetworkNamespace& space) {
  // A network namespace belongs to a thread, so the way back is taken from thread-self and not
  // from the process. The descriptor stays open until the destructor returns through it.
  original_ = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
  if (original_ < 0) {
    error_ = QStringLiteral("cannot open the thread's namespace: ") + Errno();
    return;
  }
  const QByteArray path = QByteArrayLiteral("/run/netns/") + space.name().toLocal8Bit();
  const int target = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  if (target < 0) {
    error_ = QStringLiteral("cannot open %1: %2").arg(QString::fromLocal8Bit(path), Errno());
    return;
  }
  entered_ = ::setns(target, CLONE_NEWNET) == 0;
  if (!entered_) error_ = QStringLiteral("setns into %1: %2").arg(space.name(), Errno());
  ::close(target);
}

NamespaceEntry::~NamespaceEntry() {
  // Only a thread that got in is moved back, and this must happen on the same thread that
  // constructed the object.
  if (entered_) ::setns(original_, CLONE_NEWNET);
  if (original_ >= 0) ::close(original_);
}

}  // namespace ledcard::testsupport
