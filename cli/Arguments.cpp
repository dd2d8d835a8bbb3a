#include "Arguments.h"

#include <charconv>

namespace kestrune::cli {
namespace {

std::optional<Verb> VerbNamed(const std::string& word) {
  if (word == "protect") {
    return Verb::Protect;
  }
  if (word == "unprotect") {
    return Verb::Unprotect;
  }
  if (word == "status") {
    return Verb::Status;
  }
  return std::nullopt;
}

std::optional<int> Descriptor(const std::string& text) {
  int value = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0) {
    return std::nullopt;
  }
  return value;
}

// Whether `option` may be given with `verb`.
bool Fits(const std::string& option, std::optional<Verb> verb) {
  if (option == "--checksum") {
    return verb == Verb::Protect;
  }
  if (option == "--yes") {
    return verb == Verb::Unprotect;
  }
  if (option == "--pass-fd" || option == "-q" || option == "--quiet") {
    return verb == Verb::Protect || verb == Verb::Unprotect;
  }
  return option == "--help" || option == "--version";
}

class Parser {
 public:
  explicit Parser(const std::vector<std::string>& words) : words_(words) {}

  std::variant<Arguments, UsageError> Parse() {
    if (!words_.empty() && VerbNamed(words_.front())) {
      arguments_.verb = VerbNamed(words_.front());
      next_ = 1;
    }
    while (next_ < words_.size()) {
      if (const auto error = Take(words_[next_++])) {
        return UsageError{*error};
      }
    }
    return Finish();
  }

 private:
  std::optional<std::string> Take(const std::string& word) {
    if (options_ended_ || word.empty() || word[0] != '-' || word == "-") {
      arguments_.files.push_back(word);
      return std::nullopt;
    }
    if (word == "--") {
      options_ended_ = true;
      return std::nullopt;
    }
    if (!Fits(word, arguments_.verb)) {
      return "unknown option " + word;
    }
    if (word == "--pass-fd") {
      const auto fd = next_ < words_.size() ? Descriptor(words_[next_++]) : std::nullopt;
      if (!fd) {
        return std::string("--pass-fd needs a descriptor number");
      }
      arguments_.pass_fd = fd;
    }
    arguments_.help = arguments_.help || word == "--help";
    arguments_.version = arguments_.version || word == "--version";
    arguments_.checksum = arguments_.checksum || word == "--checksum";
    arguments_.yes = arguments_.yes || word == "--yes";
    arguments_.quiet = arguments_.quiet || word == "-q" || word == "--quiet";
    return std::nullopt;
  }

  std::variant<Arguments, UsageError> Finish() {
    if (arguments_.help || arguments_.version) {
      return arguments_;
    }
    if (!arguments_.verb) {
      return UsageError{arguments_.files.empty() ? "no command" : "no command before the files"};
    }
    if (arguments_.files.empty()) {
      return UsageError{"no FILE"};
    }
    return arguments_;
  }

  const std::vector<std::string>& words_;
  std::size_t next_ = 0;
  bool options_ended_ = false;
  Arguments arguments_;
};

}  // namespace

std::variant<Arguments, UsageError> ParseArguments(const std::vector<std::string>& words) {
  return Parser(words).Parse();
}

}  // namespace kestrune::cli
