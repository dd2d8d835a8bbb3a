// kestrune-cli's command line on Windows, where the program is handed it in UTF-16 and
// expands its wildcards itself: cmd and PowerShell pass "*.jpg" on as it is.
#pragma once

#include <string>
#include <vector>

namespace kestrune::cli {

// The arguments after the program's name, in UTF-8, their wildcards expanded.
std::vector<std::string> CommandLineArguments(int argc, wchar_t** argv);

// Each argument that names files by * and ? in its last component becomes the names of the
// files and folders that match, in order, with its folder part as typed. Matching ignores
// case as the file system does, in every script, and looks at the long names only; as in
// Windows' own programs, "name.*" also matches "name". An argument that matches nothing stays,
// to be reported as a file that does not exist. Options (before "--") stay as they are; after
// "--" every argument is a name, and names on Windows cannot hold * or ?, so they are expanded
// as well.
std::vector<std::wstring> ExpandedWildcards(const std::vector<std::wstring>& arguments);

// Whether `name` (a name without folder) matches `pattern` as ExpandedWildcards matches.
bool MatchesWildcard(const std::wstring& name, const std::wstring& pattern);

}  // namespace kestrune::cli
