#pragma once
// Where the one-copy guard keeps its lock on Linux: a folder that belongs to the user alone,
// so that no other user of the machine can hold, replace or plant the lock and keep this user
// from starting the program.
#include <QString>
#include <QStringList>

namespace ledcard::app {

// The places tried, in this order. Empty ones are skipped.
struct LockFolderPlaces {
  QString runtimeFolder;  // $XDG_RUNTIME_DIR: used as it is, never created or changed
  QString tempFolder;     // the temporary folder: the folder "ledcard-<uid>" in it is made
  QString cacheFolder;    // $XDG_CACHE_HOME or ~/.cache: the folder "ledcard" in it is made
};

struct LockFolderChoice {
  QString folder;       // empty: no private place was found, and the program runs unguarded
  QStringList refused;  // each place passed over, with the reason
};

// The places of this process's environment.
LockFolderPlaces LockFolderPlacesFromEnvironment();

// The first place that is, or is made into, a folder of this user alone: a real folder (no
// symbolic link), owned by this user, closed to group and others (a folder the program made
// itself is closed again if it was opened), in a parent folder that no other user can rename
// it out of. A folder of someone else is never used, whatever its mode.
LockFolderChoice ChoosePrivateLockFolder(const LockFolderPlaces& places);

// Why `folder` is not this user's private folder; empty when it is.
QString PrivateFolderRefusal(const QString& folder);

}  // namespace ledcard::app
