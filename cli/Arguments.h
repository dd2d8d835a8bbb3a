// The command line of kestrune-cli.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kestrune::cli {

enum class Verb { Protect, Unprotect, Status, Checksum, Recover };

struct Arguments {
  std::optional<Verb> verb;  // none with --help or --version alone
  bool help = false;
  bool version = false;
  bool checksum = false;
  bool yes = false;
  bool quiet = false;
  bool list = false;
  std::optional<int> pass_fd;
  std::vector<std::string> files;
};

struct UsageError {
  std::string text;
};

std::variant<Arguments, UsageError> ParseArguments(const std::vector<std::string>& words);

}  // namespace kestrune::cli
