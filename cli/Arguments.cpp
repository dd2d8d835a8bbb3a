#include "Arguments.h"

#include <charconv>

#include "EscapedName.h"
#include "Options.h"

namespace kestrune::cli {
namespace {

std::optional<int> Descriptor(std::string_view text) {
  int value = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number: "3x" stops before its end, an empty text or one too large for
  // int sets the error, and "-1" parses but is refused as negative.
  if (error != std::errc() || end != text.data() + text.size() || value < 0) {
    return std::nullopt;
  }
  return value;
}

bool IsOption(const std::string& word) {
  // A lone "-" is too short to be an option and counts as a file.
  return (word.size() > 1 && word[0] == '-') || word == "/?";
}

std::string Shown(std::string_view word) {
  return EscapedName(word);
}

class Parser {
 public:
  explicit Parser(const std::vector<std::string>& words) : words_(words) {}

  std::variant<Arguments, UsageError> Parse() {
    // Only the first word can be the command. In "--quiet protect a" the option is met with no
    // command set, and "protect" would be taken as a file.
    if (!words_.empty() && !IsOption(words_.front())) {
      arguments_.verb = CommandNamed(words_.front());
      if (!arguments_.verb) {
        return UsageError{"unknown command " + Shown(words_.front())};
      }
      next_ = 1;
    }
    while (next_ < words_.size()) {
      // next_ moves on before Take runs, so that Take finds an option's argument at words_[next_].
      if (const auto error = Take(words_[next_++])) {
        return UsageError{*error};
      }
    }
    return Finish();
  }

 private:
  std::optional<std::string> Take(const std::string& word) {
    if (options_ended_ || !IsOption(word)) {
      arguments_.files.push_back(word);
      return std::nullopt;
    }
    if (word == "--") {
      options_ended_ = true;
      return std::nullopt;
    }
    // GNU's --name=ARGUMENT as well as --name ARGUMENT.
    const std::size_t equals = word.rfind("--", 0) == 0 ? word.find('=') : std::string::npos;
    // Without an equals sign the count is npos, and substr gives the whole word.
    const std::string name = word.substr(0, equals);
    const Option* option = OptionNamed(name);
    if (option == nullptr) {
      return "unknown option " + Shown(name);
    }
    if (!(option->fits & CommandBit(arguments_.verb))) {
      return arguments_.verb
                 ? Shown(name) + " does not go with " + std::string(CommandName(*arguments_.verb))
                 : Shown(name) + " comes after a command";
    }
    std::optional<std::string> argument;
    if (equals != std::string::npos) {
      // "--name=" gives an empty argument, not a missing one, so an option that takes none still
      // refuses it.
      argument = word.substr(equals + 1);
    } else if (!option->argument.empty() && next_ < words_.size()) {
      // Takes the next word whatever it looks like, even one with a leading dash. For the last
      // word of the line the argument stays missing, and Set decides what that means.
      argument = words_[next_++];
    }
    if (option->argument.empty() && argument) {
      return std::string(option->name) + " takes no argument";
    }
    return Set(*option, argument);
  }

  std::optional<std::string> Set(const Option& option, const std::optional<std::string>& argument) {
    switch (option.id) {
      case OptionId::PassFd:
        arguments_.pass_fd = argument ? Descriptor(*argument) : std::nullopt;
        if (!arguments_.pass_fd) {
          return std::string(option.name) + " needs a descriptor number";
        }
        break;
      case OptionId::Checksum:
        arguments_.checksum = true;
        break;
      case OptionId::Yes:
        arguments_.yes = true;
        break;
      case OptionId::Quiet:
        arguments_.quiet = true;
        break;
      case OptionId::List:
        arguments_.list = true;
        break;
      case OptionId::Help:
        arguments_.help = true;
        break;
      case OptionId::Version:
        arguments_.version = true;
        break;
    }
    return std::nullopt;
  }

  std::variant<Arguments, UsageError> Finish() {
    if (arguments_.help || arguments_.version) {
      return arguments_;
    }
    if (!arguments_.verb) {
      return UsageError{arguments_.files.empty() ? "no command" : "no command before the files"};
    }
    if (arguments_.files.empty() && arguments_.verb != Verb::Recover) {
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
