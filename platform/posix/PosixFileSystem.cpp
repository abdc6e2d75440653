#include "platform/posix/PosixFileSystem.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/FileErrors.h"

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

int failed(const std::string& path = "") { return hostErrorCode(errno, path); }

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

int PosixFileSystem::openExisting(const std::string& path, Handle& out) {
  out = -1;
  int fd;
  do fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return failed(path);
  out = fd;
  return 0;
}

int PosixFileSystem::create(const std::string& path, Handle& out) {
  out = -1;
  int fd;
  do fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return failed(path);
  out = fd;
  return 0;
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
  return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

bool PosixFileSystem::canReplaceAtomically(const std::string& path) {
  const std::string folder = parentOf(path);
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return false;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode) && ::access(path.c_str(), W_OK) == 0;
}

}  // namespace platform
