#include "Wording.h"

namespace kestrune {

Wording& Wording::With(std::string as_is) {
  parts_.push_back({Kind::AsIs, std::move(as_is), nullptr});
  return *this;
}

Wording& Wording::WithReason(std::string reason) {
  parts_.push_back({Kind::Reason, std::move(reason), nullptr});
  return *this;
}

Wording& Wording::With(Wording inner) {
  parts_.push_back({Kind::Inner, {}, std::make_shared<const Wording>(std::move(inner))});
  return *this;
}

std::string Wording::PartText(const Part& part, const Translation& translation) const {
  switch (part.kind) {
    case Kind::AsIs:
      break;
    case Kind::Reason:
      return translation ? translation(part.text.c_str()) : part.text;
    case Kind::Inner:
      return part.inner->Text(translation);
  }
  return part.text;
}

// Each %1 to %9 is replaced by its part in one pass, so that a part's own text (a path with
// "%1" in its name) is never read as a place for another part.
std::string Wording::Text(const Translation& translation) const {
  const std::string source = translation ? translation(source_) : std::string(source_);
  std::string text;
  text.reserve(source.size());
  for (std::size_t i = 0; i < source.size(); ++i) {
    const bool place = source[i] == '%' && i + 1 < source.size() && source[i + 1] >= '1' &&
                       source[i + 1] <= '9' &&
                       static_cast<std::size_t>(source[i + 1] - '1') < parts_.size();
    if (place) {
      text += PartText(parts_[static_cast<std::size_t>(source[i + 1] - '1')], translation);
      ++i;
    } else {
      text += source[i];
    }
  }
  return text;
}

}  // namespace kestrune
