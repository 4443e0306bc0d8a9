/*
 * Finds the executable's directory through /proc/self/exe and enters it; absolutePath anchors
 * relative paths to the current working directory, so it must run before that change.
 */
#include "platform/program_directory.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

std::string absolutePath(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  std::string directory(4096, '\0');
  if (getcwd(directory.data(), directory.size()) == nullptr) return path;
  directory.resize(std::strlen(directory.c_str()));
  // The root directory already ends in a slash: "/" and "a" give "/a", not "//a".
  return directory + (directory.back() == '/' ? "" : "/") + path;
}

std::optional<std::string> enterProgramDirectory() {
  // The kernel's link names the executable itself, whatever path or symbolic link
  // it was started through.
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  if (length < 0) return std::string("/proc/self/exe: ") + std::strerror(errno);
  // readlink truncates silently, so a result that fills the whole buffer may have been cut short.
  if (static_cast<std::size_t>(length) >= path.size())
    return std::string("/proc/self/exe: path too long");
  path.resize(static_cast<std::size_t>(length));
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "/proc/self/exe: " + path + " is not an absolute path";
  // For "/prog" the slash is at 0, and the directory is "/", not an empty string.
  const std::string directory = slash == 0 ? "/" : path.substr(0, slash);
  if (chdir(directory.c_str()) != 0) return directory + ": " + std::strerror(errno);
  return std::nullopt;
}
