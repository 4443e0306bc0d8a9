/*
 * Answers --help and --version for any tool from its ToolDescription, and reports command-line
 * mistakes on standard error.
 */
#include "tools/tool_options.h"

#include <cstdio>
#include <cstring>

const char* projectVersion() { return PARTICLES_VERSION; }

std::optional<int> answerStandardOption(const ToolDescription& tool, int argc, char** argv) {
  // Only a lone argument counts: "tool --help extra" is left to the tool's own parsing.
  if (argc != 2) return std::nullopt;
  if (std::strcmp(argv[1], "--help") == 0) {
    std::printf("%s\n%s", tool.usage, tool.help);
    // Status 1 when standard output cannot be flushed.
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s %s\n", tool.name, projectVersion());
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  return std::nullopt;
}

int usageError(const ToolDescription& tool, const std::string& why) {
  std::fprintf(stderr, "%s: %s\n%s", tool.name, why.c_str(), tool.usage);
  return kUsageError;
}
