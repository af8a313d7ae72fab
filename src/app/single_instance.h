#pragma once
// One running copy per user session. On Linux a lock file held with flock() in a folder of the
// user's own (see single_instance_folder.h), so that another user can neither hold nor plant
// it; on Windows a named mutex. Either way the system drops the hold when the process ends,
// however it ends, so a copy that crashed never blocks the next start.
#include <QString>

namespace ledcard::app {

inline constexpr char kInstanceGuardName[] = "Mirovane";

class SingleInstanceGuard {
 public:
  // Creates (or opens) the guard; nothing is taken yet. `lockFolder` is where the Linux lock
  // file lives, and must be the user's private folder; empty: the first private folder of
  // ChoosePrivateLockFolder. Without such a folder the guard does not guard (the program runs,
  // rather than being blocked), says why on the standard error and in unguardedReason().
  explicit SingleInstanceGuard(QString name = QString::fromLatin1(kInstanceGuardName),
                               QString lockFolder = {});
  ~SingleInstanceGuard();
  SingleInstanceGuard(const SingleInstanceGuard&) = delete;
  SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

  // Takes the guard without waiting. False while another process holds it. A guard the
  // system could not create at all does not stop the program: that counts as taken.
  bool TryTake();
  bool taken() const { return taken_; }
  void Release();
  // Where the lock lives: the lock file's path, or the mutex's name.
  QString location() const { return location_; }
  // Why the guard lets every start through; empty while it guards.
  QString unguardedReason() const { return unguardedReason_; }

 private:
  QString location_;
  QString unguardedReason_;
  bool taken_ = false;
#ifdef _WIN32
  void* mutex_ = nullptr;
#else
  int fd_ = -1;
#endif
};

}  // namespace ledcard::app
