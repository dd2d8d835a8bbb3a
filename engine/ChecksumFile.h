// The checksum text and the checksum file beside a protected file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "FileIdentity.h"

namespace kestrune {

// The 32 bits read as a signed integer, in decimal: 0xFFFFFFFF is "-1".
std::string ChecksumText(std::uint32_t crc);

// The file's path as typed, followed by ".crc".
std::string ChecksumFileName(const std::string& path);

// Every line followed by CR LF, the last one included.
std::string JoinLines(const std::vector<std::string>& lines);

// Splits at CR, at LF or at the pair; keeps a last line without a break; a zero byte ends
// the text. An empty text has no lines.
std::vector<std::string> SplitLines(std::string_view text);

// The lines of the first bytes of a text, as SplitLines gives them, when the text `goes_on`
// past them: a last line that they cut off before its break is left out.
std::vector<std::string> SplitHead(std::string_view head, bool goes_on);

// Whether a line is a checksum text as ChecksumText writes it: "-" for negatives, no leading
// zeros ("0", never "00" or "-0"), within the signed 32-bit range, nothing else.
bool IsChecksumText(std::string_view line);

// ---- Writing and removing the checksum file ----------------------------------------------
//
// Calling sequence: look at the name (NameIsFreeFor), or read the file that has it
// (LoadLines, which tells which file it was); decide; then SaveLines or RemoveLines with
// what was found: nothing, or that file. No lock is taken: another program may act on the
// name meanwhile, and these calls never destroy what it put there (see each one's window).
// Both hold the process's ending signals from their first change of the folder to their
// last (ChangeInProgress): a signal that comes meanwhile acts once the name is whole.

enum class SaveResult {
  Saved,      // the name holds the new lines, on disk
  NameTaken,  // something else has the name by now: nothing was written, nothing is left
};

// Writes the joined lines as the checksum file at `path`.
// - `replacing` empty: there was nothing of that name. The new file is created so that an
//   existing name is never replaced: NameTaken when something has come to it meanwhile.
// - `replacing` given: the file that was read there. Only that file is replaced, and the new
//   one keeps its mode, and its owner, group and access control list where the user may set
//   them: NameTaken when the name names another file or none by now.
// Guarantee: the name holds either what it held or the new lines, never a mix. The lines are
// written to a temporary file beside it ("<path>.tmp-" and 8 letters or digits), synced and
// renamed; the temporary is removed on every path that does not rename it, and one left by a
// crash under the first name tried ("<path>.tmp-kestrune") is found by RemoveLeftTemporaries. Where
// no file can be created beside it, an existing file is rewritten in place (and its old content put
// back if that fails), but only the user's own regular file with no other name: never through a
// link, into another user's file, or a file too large to be put back. Errors: throws
// FileCreateError, with no temporary left.
SaveResult SaveLines(const std::string& path, const std::vector<std::string>& lines,
                     const std::optional<FileId>& replacing);

enum class RemoveResult {
  Removed,     // the name is gone, on disk
  NameTaken,   // the name names another file or none by now: nothing was removed
  NotRemoved,  // it cannot be removed (a folder the user may not change, an immutable file)
};

// Removes the checksum file at `path` only while the name still names `read`, the file that
// was read there, and has the removal on disk (the folder synced) before it returns. `why`
// receives the system's reason when NotRemoved. Never throws.
RemoveResult RemoveLines(const std::string& path, const FileId& read,
                         std::error_code& why) noexcept;

// Whether nothing at all, not even a dangling link, has the name `path`.
bool NameIsFreeFor(const std::string& path) noexcept;

// Removes what a crash left beside the checksum file at `path`: the temporary that SaveLines
// writes under the first name it tries, but only when it holds nothing or only checksum lines,
// as SaveLines writes them, is a regular file of the user's with one name, and no program is
// writing it now. Anything else of that name is not Kestrune's and stays. One look at one
// name: the folder is never listed. Reports nothing.
void RemoveLeftTemporaries(const std::string& path) noexcept;

// Reads the first ChecksumFileReadLimit bytes of the regular file, never more, and splits
// them; a last line that the limit cuts is left out. `read`, when given, tells which file was
// read. Throws FileOpenError or StreamReadError.
std::vector<std::string> LoadLines(const std::string& path, std::optional<FileId>* read = nullptr);

}  // namespace kestrune
