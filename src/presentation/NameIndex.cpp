#include "presentation/NameIndex.h"

#include <algorithm>
#include <cctype>

namespace krel {

bool NameIndex::Add(std::string_view name, std::size_t item) {
  std::string folded(name);
  std::transform(folded.begin(), folded.end(), folded.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return items_.emplace(std::move(folded), item).second;
}

std::ptrdiff_t NameIndex::Find(std::string_view name) const {
  // Folded on the stack: a play frame looks up some 1700 names.
  char buffer[32] = {};
  if (name.size() > sizeof buffer) return -1;  // longer than any name we hold
  for (std::size_t i = 0; i < name.size(); ++i)
    buffer[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
  const auto it = items_.find(std::string_view(buffer, name.size()));
  return it == items_.end() ? -1 : static_cast<std::ptrdiff_t>(it->second);
}

}  // namespace krel
