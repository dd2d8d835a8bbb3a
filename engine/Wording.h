// A text for the user, kept as its English source and its parts, so that a front end can show
// it in the user's language while the English stays exactly what the program has always said.
// The engine and the commands know no Qt: their sources are marked with KESTRUNE_TEXT, which
// the translation tools are told to read as QT_TRANSLATE_NOOP (ui/CMakeLists.txt), and the
// window translates them when it shows them, in the context kTextContext.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The source text itself; marks it for the translation tools. `context` is always "Kestrune".
#define KESTRUNE_TEXT(context, text) text

namespace kestrune {

inline constexpr char kTextContext[] = "Kestrune";

// Returns the translation of a marked source (UTF-8), or the source itself where there is none.
using Translation = std::function<std::string(const char* source)>;

class Wording {
 public:
  // `source`: a marked English sentence with %1, %2, ... (at most %9) where the parts go; a
  // string literal, as it is kept by its address.
  explicit Wording(const char* source) : source_(source) {}

  // The next part, shown as it is: a path, a number, a name.
  Wording& With(std::string as_is);
  // The next part, the system's words for an error: translated where the program has words of
  // its own for it (the file errors it makes itself), shown as they are otherwise.
  Wording& WithReason(std::string reason);
  // The next part, another wording, such as what became of the file.
  Wording& With(Wording inner);

  // The text, every source translated by `translation`; in English without one.
  std::string Text(const Translation& translation = nullptr) const;

 private:
  enum class Kind { AsIs, Reason, Inner };
  struct Part {
    Kind kind;
    std::string text;
    std::shared_ptr<const Wording> inner;
  };
  std::string PartText(const Part& part, const Translation& translation) const;

  const char* source_;
  std::vector<Part> parts_;
};

}  // namespace kestrune
