#include "platform/posix/PosixFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <glib.h>
#include <limits.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/FileErrors.h"
#include "platform/posix/Places.h"
#include "platform/posix/Signals.h"

namespace platform {

namespace {

bool isFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string parentOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The path and the system's reason of the last failure, for standard error:
// the box's text says neither.
std::string gLastFailure;

void noteFailure(const std::string& path, const char* reason) {
  gLastFailure = path.empty() ? std::string(reason) : path + ": " + reason;
}

int failed(const std::string& path = "") {
  const int err = errno;
  noteFailure(path, std::strerror(err));
  return hostErrorCode(err, path);
}

std::string nameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

int openPlain(const std::string& path, int flags, FileSystem::Handle& out) {
  out = -1;
  int fd;
  do fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return failed(path);
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    noteFailure(path, "not a regular file");
    return file_error::kAccessDenied;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  out = fd;
  return 0;
}

bool inGroup(gid_t gid) {
  if (gid == ::getegid()) return true;
  int n = ::getgroups(0, nullptr);
  if (n <= 0) return false;
  std::vector<gid_t> groups(static_cast<size_t>(n));
  n = ::getgroups(n, groups.data());
  return n > 0 && std::find(groups.begin(), groups.begin() + n, gid) != groups.begin() + n;
}

mode_t currentUmask() {
  mode_t m = ::umask(0);
  ::umask(m);
  return m;
}

// Makes a folder and those above it, private to the player where it is new.
int makeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    std::string part = path.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return failed(part);
    if (slash == std::string::npos) return isFolder(path) ? 0 : file_error::kPathNotFound;
  }
}

uint64_t fnv1a(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

}  // namespace

int hostErrorCode(int err, const std::string& path) {
  using namespace file_error;
  switch (err) {
    case 0:
      return 0;
    case ENOENT:
      // A missing folder on the way is "path not found" there, not "file not found".
      return !path.empty() && !isFolder(parentOf(path)) ? kPathNotFound : kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    // Opening a folder as a file is refused as access there, too.
    case EISDIR:
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return kAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kShortWrite;
    // Numbers that the table already gives another meaning: use the codes the
    // original system has for the same trouble, so the text does not lie.
    case EIO:
      return kDeviceError;
    case ENETDOWN:
    case ENETUNREACH:
    case EISCONN:
      return kNetworkError;
    default:
      return err;
  }
}

bool PosixFileSystem::isFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Opens the file itself, never through a last link, and only when it is a
// plain file: a FIFO, a device or a folder is refused as access, and opening
// never waits on a FIFO.
int PosixFileSystem::openExisting(const std::string& path, Handle& out) {
  return openPlain(path, O_RDWR, out);
}

int PosixFileSystem::create(const std::string& path, Handle& out) {
  return openPlain(path, O_RDWR | O_CREAT | O_TRUNC, out);
}

int PosixFileSystem::size(Handle h, int64_t& out) {
  struct stat st;
  if (::fstat(h, &st) != 0) return failed();
  out = st.st_size;
  return 0;
}

int PosixFileSystem::read(Handle h, void* buf, size_t n) {
  auto* p = static_cast<char*>(buf);
  while (n > 0) {
    ssize_t got = ::read(h, p, n);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return failed();
    if (got == 0) return file_error::kShortRead;
    p += got;
    n -= size_t(got);
  }
  return 0;
}

int PosixFileSystem::write(Handle h, const void* buf, size_t n) {
  auto* p = static_cast<const char*>(buf);
  while (n > 0) {
    ssize_t put = ::write(h, p, n);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return failed();
    if (put == 0) return file_error::kShortWrite;
    p += put;
    n -= size_t(put);
  }
  return 0;
}

int PosixFileSystem::flush(Handle h) { return ::fsync(h) == 0 ? 0 : failed(); }

int PosixFileSystem::close(Handle h) {
  // Linux releases the descriptor even when close reports an error, so no retry.
  return ::close(h) == 0 || errno == EINTR ? 0 : failed();
}

int PosixFileSystem::rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) == 0) return 0;
  int err = errno;
  // A missing source is "file not found"; otherwise judge the path by the target's folder.
  return err == ENOENT && isFolder(parentOf(to)) ? hostErrorCode(err, from) : hostErrorCode(err, to);
}

int PosixFileSystem::remove(const std::string& path) {
  return ::unlink(path.c_str()) == 0 ? 0 : failed(path);
}

std::string PosixFileSystem::programPath() {
  if (char* real = ::realpath("/proc/self/exe", nullptr)) {
    std::string p = real;
    std::free(real);
    return p;
  }
  // A program file deleted while it runs still has its old name here.
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n > 0) return std::string(buf, size_t(n));
  // No /proc (a container, a chroot): the way the program was started.
  return programFromArgv0(argv0_);
}

std::string PosixFileSystem::scoreFolder() {
  const std::string data = userDataFolder();
  std::string folder = chooseScoreFolder(programPath(), data);  // not const: returned, it moves
  // A folder that cannot be made shows when the table is loaded; the reason
  // is told here, where it is known.
  if (folder == data && g_mkdir_with_parents(folder.c_str(), 0700) != 0)
    std::fprintf(stderr, "bipit: the folder %s cannot be made: %s\n", folder.c_str(), std::strerror(errno));
  return folder;
}

bool PosixFileSystem::canReplaceAtomically(const std::string& path) {
  const std::string folder = parentOf(path);
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return false;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return false;
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return false;
  return !(st.st_mode & S_IWGRP) || ::geteuid() == 0 || inGroup(st.st_gid);
}

FileSystem::Entry PosixFileSystem::entry(const std::string& path, std::string& target) {
  target = path;
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return Entry::Absent;  // the next step tells why
  if (S_ISREG(st.st_mode)) return Entry::File;
  if (!S_ISLNK(st.st_mode)) return Entry::Other;
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return Entry::Other;  // dangling, or a loop
  target = real;
  std::free(real);
  return ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? Entry::LinkToFile : Entry::Other;
}

int PosixFileSystem::lock(const std::string& path, Handle& out) {
  out = -1;
  // A signal that was in before the wait is the close's own reason to run;
  // only one that comes during it cuts the wait short.
  const int signalBefore = endSignal();
  for (;;) {
    int fd;
    do fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return failed(path);
    struct stat held, now;
    if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
      ::close(fd);
      noteFailure(path, "not a regular file");
      return file_error::kAccessDenied;
    }
    // Saves take milliseconds; a lock held longer is another game's (or
    // somebody's doing), and the game goes on without the table rather than
    // hang on it. The steps stay short so that an end signal is seen soon.
    int waitedMs = 0;
    for (int step = 1; ::flock(fd, LOCK_EX | LOCK_NB) != 0; step = std::min(step * 2, 50)) {
      const bool busy = errno == EWOULDBLOCK || errno == EINTR;
      if (!busy) {
        const int rc = failed(path);
        ::close(fd);
        return rc;
      }
      if (waitedMs >= lockWaitMs_ || endSignal() != signalBefore) {
        ::close(fd);
        noteFailure(path, "locked by another program");
        return file_error::kInUse;
      }
      ::usleep(useconds_t(step) * 1000);
      waitedMs += step;
    }
    // Another save may have renamed a new file over the one just locked.
    if (::lstat(path.c_str(), &now) == 0 && now.st_dev == held.st_dev && now.st_ino == held.st_ino) {
      out = fd;
      return 0;
    }
    ::close(fd);
  }
}

void PosixFileSystem::unlock(Handle h) { ::close(h); }

int PosixFileSystem::createTemp(const std::string& path, std::string& temp, Handle& out) {
  out = -1;
  temp.clear();
  std::string name = path + ".new.XXXXXX";
  // O_EXCL: made here and now, never through a link planted under the name.
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return failed(path);
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    // Where the group cannot be kept the new file has the saver's, which
    // canReplaceAtomically allows only where the group may not write.
    if (st.st_gid != ::getegid()) (void)!::fchown(fd, uid_t(-1), st.st_gid);
    (void)!::fchmod(fd, st.st_mode & 07777);
  } else {
    (void)!::fchmod(fd, 0666 & ~currentUmask());
  }
  temp = name;
  out = fd;
  return 0;
}

int PosixFileSystem::syncFolder(const std::string& path) {
  const std::string folder = parentOf(path);
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return failed(folder);
  int rc = ::fsync(fd) == 0 || errno == EINVAL ? 0 : failed(folder);
  ::close(fd);
  return rc;
}

int PosixFileSystem::journalPath(const std::string& path, std::string& out, bool make) {
  out.clear();
  const std::string folder = xdgFolder("XDG_STATE_HOME", ".local/state") + "/bipit";
  // The same table by any spelling of its path has one journal.
  std::string full = path;
  if (char* real = ::realpath(parentOf(path).c_str(), nullptr)) {
    full = std::string(real) + "/" + nameOf(path);
    std::free(real);
  }
  char name[32];
  std::snprintf(name, sizeof name, "table-%016llx", static_cast<unsigned long long>(fnv1a(full)));
  const std::string own = folder + "/" + name;
  // Where the player's state folder cannot be had (a home that is read-only
  // or another's), the table's own folder keeps the journal, when it takes
  // new files.
  const std::string beside = parentOf(full) + "/." + nameOf(full) + ".journal";
  if (!make) {
    out = !isFile(own) && isFile(beside) ? beside : own;
    return 0;
  }
  const int rc = makeFolders(folder);
  if (rc == 0) {
    out = own;
    return 0;
  }
  const std::string why = gLastFailure;
  if (::faccessat(AT_FDCWD, parentOf(full).c_str(), W_OK | X_OK, AT_EACCESS) == 0) {
    out = beside;
    return 0;
  }
  gLastFailure = why;
  return rc;
}

std::vector<std::string> PosixFileSystem::leftTemps(const std::string& path) {
  std::vector<std::string> found;
  const std::string folder = parentOf(path);
  const std::string stem = nameOf(path) + ".new.";
  DIR* d = ::opendir(folder.c_str());
  if (!d) return found;
  while (const dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    // mkostemp's six characters after the stem, nothing else.
    if (n.size() != stem.size() + 6 || n.compare(0, stem.size(), stem) != 0) continue;
    const std::string p = folder + "/" + n;
    struct stat st;
    if (::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) found.push_back(p);
  }
  ::closedir(d);
  std::sort(found.begin(), found.end());
  return found;
}

std::string PosixFileSystem::lastFailure() { return gLastFailure; }

}  // namespace platform
