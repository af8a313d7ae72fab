// Where the window keeps SysCfg.ini, as a user meets it: the real ledcard-config copied into a
// folder the user can write, started on an X display of the test's own with a home folder of the
// test's own, and closed as a desktop closes it (WM_DELETE_WINDOW). Without a SysCfg.ini beside
// it the settings go to ~/.config/ledcard (or $XDG_CONFIG_HOME/ledcard) and nothing is made
// beside the program; a writable SysCfg.ini beside it is the one used.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <xcb/xcb.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace ledcard::packagetest {
namespace {

constexpr int kWaitMs = 30000;

// An Xvfb server on the first free display, found by the server itself (-displayfd), so that
// no other program's display is touched.
class OwnDisplay {
 public:
  OwnDisplay() {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
      problem_ = QStringLiteral("Xvfb is not installed (scripts/deps.sh test installs xvfb)");
      return;
    }
    server_.start(xvfb,
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                   QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                   QStringLiteral("1024x768x24")});
    QElapsedTimer clock;
    clock.start();
    QByteArray said;
    while (clock.elapsed() < kWaitMs && !said.contains('\n') &&
           server_.state() != QProcess::NotRunning) {
      server_.waitForReadyRead(200);
      said += server_.readAllStandardOutput();
    }
    bool number = false;
    const int display = said.trimmed().toInt(&number);
    if (!number) {
      problem_ = QStringLiteral("Xvfb named no display: ") +
                 QString::fromLocal8Bit(said + server_.readAllStandardError());
      return;
    }
    name_ = QStringLiteral(":%1").arg(display);
  }
  ~OwnDisplay() {
    server_.terminate();
    if (!server_.waitForFinished(5000)) {
      server_.kill();
      server_.waitForFinished();
    }
  }
  OwnDisplay(const OwnDisplay&) = delete;
  OwnDisplay& operator=(const OwnDisplay&) = delete;
  const QString& name() const { return name_; }  // ":N", empty when there is none
  const QString& problem() const { return problem_; }

 private:
  QProcess server_;
  QString name_;
  QString problem_;
};

// The top-level windows of one process on a display, and the desktop's way to close them.
class WindowCloser {
 public:
  explicit WindowCloser(const QString& display) {
    connection_ = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    if (xcb_connection_has_error(connection_) != 0) return;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    pidAtom_ = Atom("_NET_WM_PID");
    protocolsAtom_ = Atom("WM_PROTOCOLS");
    deleteAtom_ = Atom("WM_DELETE_WINDOW");
  }
  ~WindowCloser() { xcb_disconnect(connection_); }
  WindowCloser(const WindowCloser&) = delete;
  WindowCloser& operator=(const WindowCloser&) = delete;
  bool ok() const { return xcb_connection_has_error(connection_) == 0 && deleteAtom_ != 0; }

  struct Window {
    xcb_window_t id;
    QByteArray title;
    bool dialog;  // stands over another window (WM_TRANSIENT_FOR): a message box
  };

  // Shown top-level windows of the process (without a window manager they are the root's
  // children).
  std::vector<Window> ShownWindowsOf(qint64 pid) {
    std::vector<Window> found;
    const auto tree =
        Reply(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
    if (!tree) return found;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    for (int i = 0; i < count; ++i) {
      const xcb_window_t window = children[i];
      const auto attributes = Reply(xcb_get_window_attributes_reply(
          connection_, xcb_get_window_attributes(connection_, window), nullptr));
      if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
      const QByteArray owner = Property(window, pidAtom_, XCB_ATOM_CARDINAL);
      if (owner.size() != 4 || *reinterpret_cast<const quint32*>(owner.constData()) != pid)
        continue;
      found.push_back({window, Property(window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY),
                       !Property(window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW).isEmpty()});
    }
    return found;
  }

  void Close(xcb_window_t window) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = protocolsAtom_;
    event.data.data32[0] = deleteAtom_;
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection_);
  }

 private:
  template <typename T>
  static std::unique_ptr<T, decltype(&std::free)> Reply(T* reply) {
    return {reply, &std::free};
  }
  xcb_atom_t Atom(const char* name) {
    const auto reply = Reply(xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : 0;
  }
  QByteArray Property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
    const auto reply = Reply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, property, type, 0, 1024), nullptr));
    if (!reply) return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
  }

  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = 0;
  xcb_atom_t pidAtom_ = 0;
  xcb_atom_t protocolsAtom_ = 0;
  xcb_atom_t deleteAtom_ = 0;
};

struct WindowRun {
  bool mainWindowShown = false;
  int exitCode = -1;
  QString output;
};

// Starts the program, waits for its main window (its title carries the version, as a message
// box's does, which stands over it), closes what it shows (a message box first: the main
// window takes no close while a message is up) and waits for it to end.
WindowRun RunAndClose(const QString& program, const QProcessEnvironment& environment,
                      const QString& display) {
  WindowRun run;
  WindowCloser closer(display);
  if (!closer.ok()) {
    run.output = QStringLiteral("cannot connect to the display ") + display;
    return run;
  }
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.setWorkingDirectory(QFileInfo(program).absolutePath());
  process.start(program, {});
  if (!process.waitForStarted(kWaitMs)) return run;
  QElapsedTimer clock;
  clock.start();
  while (process.state() != QProcess::NotRunning && clock.elapsed() < kWaitMs) {
    const auto windows = closer.ShownWindowsOf(process.processId());
    std::optional<xcb_window_t> main;
    bool closedAMessage = false;
    for (const auto& window : windows) {
      if (!window.dialog && window.title.contains("V" LEDCARD_VERSION)) {
        main = window.id;
        run.mainWindowShown = true;
      }
    }
    for (const auto& window : windows) {
      if (!main || window.id == *main) continue;
      closer.Close(window.id);
      closedAMessage = true;
    }
    if (main && !closedAMessage) closer.Close(*main);
    process.waitForFinished(200);
  }
  if (process.state() != QProcess::NotRunning) {
    process.kill();
    process.waitForFinished();
  }
  run.output = QString::fromLocal8Bit(process.readAll());
  if (process.exitStatus() == QProcess::NormalExit) run.exitCode = process.exitCode();
  return run;
}

QStringList EntriesOf(const QString& folder) {
  QStringList entries =
      QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  entries.sort();
  return entries;
}

QByteArray Contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct PlaceCase {
  const char* name;
  bool copyBesideTheProgram;  // a SysCfg.ini with SearchTimes=7 stands beside the program
  bool xdgConfigHome;         // $XDG_CONFIG_HOME names the user's configuration folder
  const char* expected;       // where the settings are written, under the case's folder
};

void PrintTo(const PlaceCase& c, std::ostream* out) { *out << c.name; }

class WindowSettingsPlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(WindowSettingsPlace, IsTheUsersFolderUnlessAWritableCopyStandsBesideTheProgram) {
  const PlaceCase& c = GetParam();
  OwnDisplay display;
  if (display.name().isEmpty()) GTEST_SKIP() << display.problem().toStdString();

  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString programFolder = root.filePath(QStringLiteral("program"));
  const QString home = root.filePath(QStringLiteral("home"));
  const QString runtime = root.filePath(QStringLiteral("runtime"));
  for (const QString& folder : {programFolder, home, runtime}) ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
  const QString program = programFolder + QStringLiteral("/ledcard-config");
  ASSERT_TRUE(QFile::copy(QStringLiteral(LEDCARD_CONFIG_PATH), program));
  if (c.copyBesideTheProgram) {
    QFile copy(programFolder + QStringLiteral("/SysCfg.ini"));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write("[Params]\r\nSearchTimes=7\r\n");
  }
  const QStringList programFolderBefore = EntriesOf(programFolder);

  QProcessEnvironment environment;
  environment.insert(QStringLiteral("PATH"),
                     QProcessEnvironment::systemEnvironment().value(QStringLiteral("PATH")));
  environment.insert(QStringLiteral("HOME"), home);
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
  if (c.xdgConfigHome) {
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
  }
  environment.insert(QStringLiteral("DISPLAY"), display.name());
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
  // No session bus: the bus library would otherwise start one for this display and leave it.
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                     QStringLiteral("unix:path=") + root.filePath(QStringLiteral("no-bus")));

  const WindowRun run = RunAndClose(program, environment, display.name());
  ASSERT_TRUE(run.mainWindowShown) << run.output.toStdString();
  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();

  const QByteArray written = Contents(root.filePath(QString::fromUtf8(c.expected)));
  for (const char* line :
       {"[LgType]", "[Params]", "CardColor=3", "[IsShowMulNetCard]", "[ServerIP]"}) {
    EXPECT_TRUE(written.contains(line)) << c.expected << " lacks " << line << ":\n"
                                        << written.toStdString();
  }
  EXPECT_EQ(written.contains("SearchTimes=7"), c.copyBesideTheProgram) << written.toStdString();
  EXPECT_EQ(EntriesOf(programFolder), programFolderBefore)
      << "the window made files beside the program";
  if (c.copyBesideTheProgram) {
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/.config/ledcard")));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowSettingsPlace,
                         ::testing::Values(PlaceCase{"NothingBesideTheProgram", false, false,
                                                     "home/.config/ledcard/SysCfg.ini"},
                                           PlaceCase{"NothingBesideTheProgramWithXdgConfigHome",
                                                     false, true, "config/ledcard/SysCfg.ini"},
                                           PlaceCase{"APortableCopyBesideTheProgram", true, false,
                                                     "program/SysCfg.ini"}),
                         [](const ::testing::TestParamInfo<PlaceCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace ledcard::packagetest
