#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace krel {

// Names are found with letter case ignored, through an index of folded names so
// that the 1700 lookups of a play frame do not scan the list.
class NameIndex {
 public:
  // Returns false when the folded name is taken already.
  bool Add(std::string_view name, std::size_t item);
  // The item's number, or -1.
  std::ptrdiff_t Find(std::string_view name) const;

 private:
  struct Hash {
    using is_transparent = void;  // NOLINT(readability-identifier-naming): the library's name
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> items_;
};

}  // namespace krel
