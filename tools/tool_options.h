#pragma once
// The options every tool answers the same way: --help prints what the tool does,
// --version prints its name and the project's version, both on standard output
// with status 0. A mistake on the command line is one line on standard error
// followed by the usage, with status 2.

#include <optional>
#include <string>

struct ToolDescription {
  const char* name;   // "particles-trace"
  const char* usage;  // "usage: particles-trace FRAMES [SCRIPT]\n", one or more lines
  const char* help;   // what the tool does, printed by --help after the usage
};

constexpr int kUsageError = 2;

// The project's version, as its build names it ("1.0").
const char* projectVersion();

// When the only argument is --help or --version, prints the answer and returns
// the status to exit with; otherwise returns nothing.
std::optional<int> answerStandardOption(const ToolDescription& tool, int argc, char** argv);

// Prints "NAME: WHY" and the usage on standard error; returns kUsageError.
int usageError(const ToolDescription& tool, const std::string& why);
