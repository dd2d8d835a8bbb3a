#include "ProgressLine.h"

#include <cstdint>
#include <cstdio>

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

}  // namespace

// A name as shown is well-formed UTF-8, its other bytes escaped.
std::size_t TerminalColumns(const std::string& text) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0xc0 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
    std::uint32_t code = length == 1 ? lead : lead & (0x7f >> length);
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
      code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3f);
    }
    width += IsWide(code) ? 2 : 1;
    i += length;
  }
  return width;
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
  const std::string text = ProgressText(name, done, total);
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
