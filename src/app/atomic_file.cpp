/*
 * Writes a file by way of a temporary one and reads a file whole. The write goes in a fixed order:
 * fill the temporary file, flush it, rename it over the target, then flush the folder; a failure
 * from the first write up to the rename removes the temporary file and returns the reason. Its
 * name is fixed, so one path must have one writer at a time.
 */
#include "app/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace kart {

namespace {

// Reads errno, so it has to run before close or unlink can change it.
std::string reason(const char* what, const std::string& path) { return std::string(what) + " " + path + ": " + std::strerror(errno); }

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  // "a.txt" gives ".", "/a.txt" gives "/" and "x/a.txt" gives "x".
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// For the crash test: the writer stops between the flush and the rename, and says so, so that
// the test can kill it exactly there.
void pauseBeforeRenameForTests() {
  const char* seconds = std::getenv("KART_TEST_PAUSE_BEFORE_RENAME");
  if (!seconds || !*seconds) return;
  std::fprintf(stderr, "kart: paused before rename\n");
  std::fflush(stderr);
  std::this_thread::sleep_for(std::chrono::duration<double>(std::atof(seconds)));
}

}  // namespace

std::optional<std::string> writeFileAtomically(const std::string& path, std::string_view bytes) {
  // Beside the target, because rename cannot cross file systems.
  const std::string temp = path + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return reason("cannot create", temp);
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      std::string r = reason("cannot write", temp);
      ::close(fd);
      ::unlink(temp.c_str());
      return r;
    }
    done += static_cast<std::size_t>(n);
  }
  // Without this flush the rename could reach the disk before the bytes do.
  if (::fsync(fd) != 0) {
    std::string r = reason("cannot flush", temp);
    ::close(fd);
    ::unlink(temp.c_str());
    return r;
  }
  ::close(fd);
  pauseBeforeRenameForTests();
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    std::string r = reason("cannot replace", path);
    ::unlink(temp.c_str());
    return r;
  }
  // The rename itself is durable once the folder is flushed.
  if (const int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return std::nullopt;
}

std::optional<std::string> readWholeFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  std::string out;
  char buf[1 << 14];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
  // fread returns 0 both at the end and on an error; ferror tells them apart. An empty file gives
  // an empty string, not nullopt.
  const bool bad = std::ferror(f) != 0;
  std::fclose(f);
  if (bad) return std::nullopt;
  return out;
}

}  // namespace kart
