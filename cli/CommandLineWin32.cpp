#include "CommandLineWin32.h"

#include <windows.h>

#include <algorithm>

#include "Utf16Win32.h"

namespace kestrune::cli {
namespace {

bool SameLetter(wchar_t a, wchar_t b) {
  return a == b || ::CompareStringOrdinal(&a, 1, &b, 1, TRUE) == CSTR_EQUAL;
}

bool Matches(std::wstring_view name, std::wstring_view pattern) {
  // Each * takes as little as it can; on a mismatch the last * takes one character more.
  std::size_t n = 0;
  std::size_t p = 0;
  std::size_t star = std::wstring_view::npos;
  std::size_t star_name = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == L'*') {
      star = p++;
      star_name = n;
    } else if (p < pattern.size() && (pattern[p] == L'?' || SameLetter(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (star != std::wstring_view::npos) {
      p = star + 1;
      n = ++star_name;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == L'*') {
    ++p;
  }
  return p == pattern.size();
}

bool HasWildcard(std::wstring_view text) {
  return text.find_first_of(L"*?") != std::wstring_view::npos;
}

// Where the last component begins: after the last separator, or after "C:" in "C:*.jpg".
std::size_t LastComponent(const std::wstring& path) {
  const std::size_t separator = path.find_last_of(L"\\/");
  if (separator != std::wstring::npos) {
    return separator + 1;
  }
  return path.size() >= 2 && path[1] == L':' ? 2 : 0;
}

std::vector<std::wstring> Matching(const std::wstring& argument) {
  const std::size_t split = LastComponent(argument);
  const std::wstring folder = argument.substr(0, split);
  const std::wstring pattern = argument.substr(split);
  if (pattern.empty() || !HasWildcard(pattern) || HasWildcard(folder)) {
    return {argument};
  }
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found{};
  // Every name of the folder, matched here: the system's own matching also looks at the short
  // 8.3 names, by which "*.jpg" would take "photo.jpgx" (PHOTO~1.JPG).
  const HANDLE search = ::FindFirstFileExW((folder + L"*").c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name != L"." && name != L".." && MatchesWildcard(name, pattern)) {
        names.push_back(name);
      }
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
  }
  if (names.empty()) {
    return {argument};
  }
  std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
    return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                  static_cast<int>(b.size()), TRUE) == CSTR_LESS_THAN;
  });
  for (std::wstring& name : names) {
    name = folder + name;
  }
  return names;
}

}  // namespace

bool MatchesWildcard(const std::wstring& name, const std::wstring& pattern) {
  if (Matches(name, pattern)) {
    return true;
  }
  // "photo.*" takes "photo", and "*.*" every name, as in cmd.
  const bool any_extension = pattern.size() >= 2 && pattern.ends_with(L".*");
  return any_extension && name.find(L'.') == std::wstring::npos &&
         Matches(name, pattern.substr(0, pattern.size() - 2));
}

std::vector<std::wstring> ExpandedWildcards(const std::vector<std::wstring>& arguments) {
  std::vector<std::wstring> expanded;
  bool options_ended = false;
  for (const std::wstring& argument : arguments) {
    // "/?" asks for the help, as Windows programs have it; expanded, it would name the files of
    // one letter at the top of the drive.
    const bool option = !options_ended && (argument.starts_with(L'-') || argument == L"/?");
    options_ended = options_ended || argument == L"--";
    if (option) {
      expanded.push_back(argument);
    } else {
      for (std::wstring& name : Matching(argument)) {
        expanded.push_back(std::move(name));
      }
    }
  }
  return expanded;
}

std::vector<std::string> CommandLineArguments(int argc, wchar_t** argv) {
  const std::vector<std::wstring> wide(argv + std::min(argc, 1), argv + argc);
  std::vector<std::string> arguments;
  for (const std::wstring& argument : ExpandedWildcards(wide)) {
    arguments.push_back(Utf8(argument));
  }
  return arguments;
}

}  // namespace kestrune::cli
