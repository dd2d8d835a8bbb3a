// The man page and the bash completion against the table of options, and the completion of
// file names through a real bash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "Options.h"
#include "Process.h"
#include "TempDir.h"

namespace kestrune::cli {
namespace {

const std::string kSources = KESTRUNE_CLI_SOURCES;

// A file that cannot be opened reads as empty text, so a wrong folder shows up as a failed
// comparison in the tests.
std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// `fits` is a bit mask: an option counts when it shares at least one bit with it. Long and short
// names become separate entries.
std::set<std::string> TableNames(unsigned fits) {
  std::set<std::string> names;
  for (const Option& option : kOptions) {
    if (option.fits & fits) {
      names.emplace(option.name);
      if (!option.short_name.empty()) {
        names.emplace(option.short_name);
      }
    }
  }
  return names;
}

// The options that the man page's OPTIONS section describes: the words beginning with a dash
// on the line after each .TP.
std::set<std::string> ManPageOptions() {
  std::istringstream page(ReadText(kSources + "/kestrune-cli.1.in"));
  std::set<std::string> names;
  bool in_options = false;
  bool after_tp = false;
  for (std::string line; std::getline(page, line);) {
    // Every section heading decides anew, so the one that follows OPTIONS switches the collecting
    // off.
    if (line.rfind(".SH", 0) == 0) {
      in_options = line == ".SH OPTIONS";
      continue;
    }
    if (in_options && after_tp) {
      // The page's source writes a dash as \- , so `\-\-pass\-fd` is read as "--pass-fd". A name
      // ends at the first character that is neither such a dash nor a letter, for instance the
      // backslash of a font change, and the search goes on from there.
      for (std::size_t at = line.find("\\-"); at != std::string::npos;) {
        std::string name;
        std::size_t i = at;
        while (i < line.size() && (line.compare(i, 2, "\\-") == 0 || std::isalpha(line[i]))) {
          name += line[i] == '\\' ? '-' : line[i];
          i += line[i] == '\\' ? 2 : 1;
        }
        names.insert(name);
        at = line.find("\\-", i);
      }
    }
    // Set last, so it holds for the next line only; options mentioned in the description below
    // that line are not collected.
    after_tp = in_options && line == ".TP";
  }
  return names;
}

TEST(Documents, TheManPageDescribesEveryOptionOfTheTable) {
  EXPECT_EQ(ManPageOptions(), TableNames(kEveryCommand));
}

// The completion, sourced into bash and asked as bash asks it, in `folder`.
std::set<std::string> Completions(const std::vector<std::string>& words,
                                  const std::string& folder = ".") {
  // With bash -c, the first argument after the script becomes $0, here the completion file. Single
  // quotes keep blanks and empty words intact, so no word may contain one itself.
  std::string script = "source \"$0\"; COMP_WORDS=(";
  for (const auto& word : words) {
    script += "'" + word + "' ";
  }
  // The last word is the one being completed, so `words` must not be empty. Zero bytes separate
  // the replies because names may hold blanks; with no reply at all, printf still writes one, and
  // the result is a set holding an empty string.
  script += "); COMP_CWORD=" + std::to_string(words.size() - 1) +
            "; _kestrune_cli; printf '%s\\0' \"${COMPREPLY[@]}\"";
  testing::ProcessOptions options;
  options.working_directory = folder;
  const testing::ProcessResult result = testing::RunProcess(
      "/bin/bash", {"-c", script, kSources + "/kestrune-cli.bash-completion"}, options);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  std::set<std::string> offered;
  std::istringstream out(result.out);
  for (std::string item; std::getline(out, item, '\0');) {
    offered.insert(item);
  }
  return offered;
}

TEST(Documents, TheCompletionOffersTheOptionsOfTheTable) {
  struct Case {
    const char* command;
    unsigned fits;
  };
  for (const Case& c :
       {Case{"protect", kProtect}, Case{"unprotect", kUnprotect}, Case{"status", kStatus},
        Case{"checksum", kChecksumCommand}, Case{"recover", kRecover}}) {
    std::set<std::string> expected = TableNames(c.fits);
    expected.insert("--");
    EXPECT_EQ(Completions({"kestrune-cli", c.command, "-"}), expected) << c.command;
  }
  std::set<std::string> first = TableNames(kNoCommand);
  for (const Verb verb : kVerbs) {
    first.emplace(CommandName(verb));
  }
  EXPECT_EQ(Completions({"kestrune-cli", ""}), first);
}

// File names are offered whole, blanks and all, as ls lists them.
TEST(Documents, TheCompletionKeepsFileNamesWhole) {
  testing::TempDir dir;
  // Splitting "with space.bin" at its blank would offer a stray "space.bin", which the exact
  // comparison catches.
  for (const char* name :
       {"with space.bin", "with", "wither \xc3\xa9\xc5\x82.bin", "other.bin", "-dash.bin"}) {
    std::ofstream(dir.Path(name)).put('x');
  }
  const std::string folder = dir.root().string();
  EXPECT_EQ(Completions({"kestrune-cli", "status", "wit"}, folder),
            (std::set<std::string>{"with", "with space.bin", "wither \xc3\xa9\xc5\x82.bin"}));
  // After "--" a leading dash begins a file name, not an option.
  EXPECT_EQ(Completions({"kestrune-cli", "protect", "--", "-d"}, folder),
            (std::set<std::string>{"-dash.bin"}));
  // The 3 is the value of --pass-fd, so the word after it is completed as a file again.
  EXPECT_EQ(Completions({"kestrune-cli", "unprotect", "--pass-fd", "3", "o"}, folder),
            (std::set<std::string>{"other.bin"}));
}

}  // namespace
}  // namespace kestrune::cli
