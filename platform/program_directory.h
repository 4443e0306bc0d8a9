#pragma once
// Makes the directory that holds the running executable the working directory, so
// that the program's data files resolve beside it wherever it was started from.

#include <optional>
#include <string>

// Returns the reason when it could not.
std::optional<std::string> enterProgramDirectory();

// `path` from the working directory of now, for use after entering the
// program's directory: a file named on the command line stays the one meant.
// An absolute path, or one when the working directory cannot be told, is kept.
std::string absolutePath(const std::string& path);
