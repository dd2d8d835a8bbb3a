#include "ProgressLine.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "Output.h"
#include "Terminal.h"

namespace kestrune::cli {
namespace {

// Drawing costs a write to the terminal, and a terminal multiplexer (tmux) makes it dear.
constexpr std::chrono::milliseconds kRedrawEvery(100);

// The columns that a character of East Asian width takes: two.
bool IsWide(std::uint32_t code) {
  return (code >= 0x1100 && code <= 0x115f) || (code >= 0x2e80 && code <= 0xa4cf) ||
         (code >= 0xac00 && code <= 0xd7a3) || (code >= 0xf900 && code <= 0xfaff) ||
         (code >= 0xfe30 && code <= 0xfe4f) || (code >= 0xff00 && code <= 0xff60) ||
         (code >= 0xffe0 && code <= 0xffe6) || (code >= 0x1f300 && code <= 0x1f64f) ||
         (code >= 0x20000 && code <= 0x3fffd);
}

// Combining marks (the accent of a decomposed "é") and zero-width spaces take no column.
bool IsZeroWidth(std::uint32_t code) {
  return (code >= 0x0300 && code <= 0x036f) || (code >= 0x1ab0 && code <= 0x1aff) ||
         (code >= 0x1dc0 && code <= 0x1dff) || (code >= 0x200b && code <= 0x200f) ||
         (code >= 0x20d0 && code <= 0x20ff) || (code >= 0xfe20 && code <= 0xfe2f);
}

struct Character {
  std::size_t size;     // bytes of UTF-8
  std::size_t columns;  // 0, 1 or 2
};

// A name as shown is well-formed UTF-8, its other bytes escaped.
std::vector<Character> CharactersOf(const std::string& text) {
  std::vector<Character> characters;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = std::min(text.size() - i, std::size_t{lead < 0xc0   ? 1u
                                                                     : lead < 0xe0 ? 2u
                                                                     : lead < 0xf0 ? 3u
                                                                                   : 4u});
    std::uint32_t code = length == 1 ? lead : lead & (0x7f >> length);
    for (std::size_t k = 1; k < length; ++k) {
      code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3f);
    }
    characters.push_back({length, IsZeroWidth(code) ? 0u : IsWide(code) ? 2u : 1u});
    i += length;
  }
  return characters;
}

// How many of the first `characters` fit in `columns`, with the marks that combine with the
// last of them.
std::size_t LeadingFit(const std::vector<Character>& characters, std::size_t columns) {
  std::size_t count = 0;
  for (std::size_t used = 0; count < characters.size(); ++count) {
    used += characters[count].columns;
    if (used > columns) {
      break;
    }
  }
  return count;
}

// How many of the last `characters` fit in `columns`, never beginning with a mark cut off
// from the character it combines with.
std::size_t TrailingFit(const std::vector<Character>& characters, std::size_t columns) {
  std::size_t count = 0;
  for (std::size_t used = 0; count < characters.size(); ++count) {
    used += characters[characters.size() - 1 - count].columns;
    if (used > columns) {
      break;
    }
  }
  while (count > 0 && characters[characters.size() - count].columns == 0) {
    --count;
  }
  return count;
}

std::size_t BytesOf(const std::vector<Character>& characters, std::size_t first,
                    std::size_t count) {
  std::size_t bytes = 0;
  for (std::size_t i = first; i < first + count; ++i) {
    bytes += characters[i].size;
  }
  return bytes;
}

constexpr std::string_view kCut = "...";

}  // namespace

std::size_t TerminalColumns(const std::string& text) {
  std::size_t width = 0;
  for (const Character& character : CharactersOf(text)) {
    width += character.columns;
  }
  return width;
}

std::string CutInTheMiddle(const std::string& text, std::size_t columns) {
  if (TerminalColumns(text) <= columns) {
    return text;
  }
  const std::vector<Character> characters = CharactersOf(text);
  if (columns < kCut.size() + 2) {
    return text.substr(0, BytesOf(characters, 0, LeadingFit(characters, columns)));
  }
  const std::size_t room = columns - kCut.size();
  const std::size_t head = LeadingFit(characters, room - room / 2);
  const std::size_t tail = TrailingFit(characters, room / 2);
  const std::size_t head_bytes = BytesOf(characters, 0, head);
  const std::size_t tail_bytes = BytesOf(characters, characters.size() - tail, tail);
  return text.substr(0, head_bytes) + std::string(kCut) + text.substr(text.size() - tail_bytes);
}

std::string HumanSize(std::int64_t bytes) {
  if (bytes < 1024) {
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  }
  const char* const units[] = {"KiB", "MiB", "GiB", "TiB"};
  double size = static_cast<double>(bytes) / 1024;
  std::size_t unit = 0;
  // 1023.96 KiB would print as 1024.0 KiB: the next unit shows it.
  while (size >= 1023.95 && unit + 1 < std::size(units)) {
    size /= 1024;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", size, units[unit]);
  return text;
}

std::string ProgressText(const std::string& name, std::int64_t done, std::int64_t total) {
  return name + ": checksum " + std::to_string(total > 0 ? done * 100 / total : 100) + "% (" +
         HumanSize(done) + " of " + HumanSize(total) + ")";
}

std::string FittedProgressText(const std::string& name, std::int64_t done, std::int64_t total,
                               std::size_t columns) {
  const std::string text = ProgressText(name, done, total);
  // The last column stays free: a console moves the cursor to the next row once it is written.
  if (columns == 0 || TerminalColumns(text) < columns) {
    return text;
  }
  const std::size_t room = columns - 1;
  const std::string rest = ProgressText({}, done, total);
  const std::size_t rest_columns = TerminalColumns(rest);
  if (rest_columns + kCut.size() + 2 <= room) {
    return CutInTheMiddle(name, room - rest_columns) + rest;
  }
  return CutInTheMiddle(text, room);  // too narrow for the name alone to be cut
}

ProgressLine::ProgressLine(bool shown) : shown_(shown), erases_(StandardErrorErasesLines()) {}

void ProgressLine::Draw(const std::string& name, std::int64_t done, std::int64_t total) {
  if (!shown_ || total <= 0) {
    return;
  }
  const auto now = std::chrono::steady_clock::now();
  if (drawn_ && done < total && now - last_drawn_ < kRedrawEvery) {
    return;
  }
  if (!show_typing_) {
    show_typing_ = HideTyping();
  }
  const std::string text = FittedProgressText(name, done, total, StandardErrorColumns());
  const std::size_t width = TerminalColumns(text);
  // Without ESC [ K, blanks cover what a longer line before left.
  const std::string blanks = !erases_ && width < drawn_width_
                                 ? std::string(drawn_width_ - width, ' ') + "\r" + text
                                 : std::string();
  WriteErr((erases_ ? "\r\x1b[K" : "\r") + text + blanks);
  drawn_ = true;
  drawn_width_ = width;
  last_drawn_ = now;
}

void ProgressLine::Erase() {
  if (drawn_) {
    // Built by appending: GCC 12 at -O3 takes "\r" + std::string for an overlapping copy.
    std::string erase = "\r";
    if (erases_) {
      erase += "\x1b[K";
    } else {
      erase.append(drawn_width_, ' ');
      erase += '\r';
    }
    WriteErr(erase);
    drawn_ = false;
    drawn_width_ = 0;
  }
  if (show_typing_) {
    show_typing_();
    show_typing_ = nullptr;
  }
}

}  // namespace kestrune::cli
