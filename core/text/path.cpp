#include "core/text/path.h"

namespace tarnwick {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsUncWord(TextView name) {
  return name.size() == 3 && (name[0] == 'U' || name[0] == 'u') &&
         (name[1] == 'N' || name[1] == 'n') && (name[2] == 'C' || name[2] == 'c');
}

// A name of a path and the separator written before it ('\0': none).
struct Name {
  TextView text;
  char separator = '\0';
};

std::vector<Name> NamesOf(TextView rest) {
  std::vector<Name> names;
  std::size_t start = 0;
  char separator = '\0';
  const auto end = [&](std::size_t at) {
    if (at > start) names.push_back({rest.substr(start, at - start), separator});
  };
  ForEachSeparator(rest, [&](std::size_t index) {
    end(index);
    separator = rest[index];
    start = index + 1;
  });
  end(rest.size());
  return names;
}

// The length of a UNC root: the leading pair of separators and the names
// up to the separator after the share ("\\?\UNC\" counts as part of the
// prefix of a long path), or the whole path when it ends earlier.
std::size_t UncRootLengthOf(TextView path) {
  const TextView rest = path.substr(2);
  std::vector<std::size_t> separators;
  ForEachSeparator(rest, [&](std::size_t index) { separators.push_back(index); });
  std::size_t wanted = 2;
  if (separators.size() >= 2) {
    const TextView first = rest.substr(0, separators[0]);
    const TextView second = rest.substr(separators[0] + 1, separators[1] - separators[0] - 1);
    if ((first == "?" || first == ".") && IsUncWord(second)) wanted = 4;
  }
  return separators.size() >= wanted ? separators[wanted - 1] + 3 : path.size();
}

// The separator Joined and JoinedUnchecked put after `folder`.
char JoiningSeparatorOf(TextView folder, PathStyle style) {
  if (style == PathStyle::Windows) return '\\';
  bool slash = false;
  bool backslash = false;
  ForEachSeparator(folder,
                   [&](std::size_t index) { (folder[index] == '/' ? slash : backslash) = true; });
  return slash && !backslash ? '/' : '\\';
}

// The length of `path` without its separators at the end, given where
// they are, in order; see WithoutSeparatorsAtEnd.
template <typename View>
std::size_t LengthWithoutSeparatorsAtEnd(View path, const std::vector<std::size_t>& separators) {
  std::size_t leading = 0;
  while (leading < separators.size() && separators[leading] == leading) ++leading;
  std::size_t end = path.size();
  for (auto it = separators.rbegin(); it != separators.rend() && *it >= leading && *it + 1 == end;
       ++it) {
    if (end >= 2 && path[end - 2] == ':') break;
    --end;
  }
  return end;
}

}  // namespace

bool HoldsSeparator(TextView name) { return LastSeparatorOf(name) != TextView::npos; }

bool EndsWithSeparator(TextView path) {
  const std::size_t last = LastSeparatorOf(path);
  return last != TextView::npos && last + 1 == path.size();
}

std::size_t LastSeparatorOf(TextView path) {
  std::size_t last = TextView::npos;
  ForEachSeparator(path, [&](std::size_t index) { last = index; });
  return last;
}

std::size_t RootLengthOf(TextView path) {
  if (path.size() >= 2 && IsSeparatorCharacter(path[0]) && IsSeparatorCharacter(path[1])) {
    return UncRootLengthOf(path);
  }
  if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':') {
    return path.size() >= 3 && IsSeparatorCharacter(path[2]) ? 3 : 2;
  }
  return !path.empty() && IsSeparatorCharacter(path[0]) ? 1 : 0;
}

std::vector<TextView> ComponentsOf(TextView path) {
  std::vector<TextView> components;
  std::size_t start = 0;
  ForEachSeparator(path, [&](std::size_t index) {
    components.push_back(path.substr(start, index - start));
    start = index + 1;
  });
  components.push_back(path.substr(start));
  return components;
}

Text Normalised(TextView path) {
  const std::size_t root = RootLengthOf(path);
  std::vector<Name> kept;
  for (const Name& name : NamesOf(path.substr(root))) {
    if (name.text == "..") {
      if (!kept.empty()) kept.pop_back();
    } else if (name.text != ".") {
      kept.push_back(name);
    }
  }
  // A root that is followed by a name ends with its separator or is a bare
  // drive ("D:a"): the first name follows it directly.
  Text normal(path.substr(0, root));
  // A relative path whose first name reads as a drive ("x\..\a:b") stays
  // relative: "." in front keeps "a:" from becoming its root.
  if (root == 0 && !kept.empty() && RootLengthOf(kept.front().text) > 0) {
    normal += '.';
    normal += kept.front().separator == '\0' ? '\\' : kept.front().separator;
  }
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) normal += kept[i].separator;
    normal.append(kept[i].text);
  }
  return normal;
}

bool IsFullPath(TextView path) {
  const std::size_t root = RootLengthOf(path);
  // A root of "D:" depends on the drive's current folder, one of "\" on
  // the current drive.
  return root >= 2 && (IsSeparatorCharacter(path[0]) || IsSeparatorCharacter(path[root - 1]));
}

Text Joined(TextView folder, TextView name, PathStyle style) {
  if (folder.empty()) return Text(name);
  if (!EndsWithSeparator(folder)) return JoinedUnchecked(folder, name, style);
  Text joined(folder);
  joined.append(name);
  return joined;
}

Text JoinedUnchecked(TextView folder, TextView name, PathStyle style) {
  Text joined(folder);
  joined += JoiningSeparatorOf(folder, style);
  joined.append(name);
  return joined;
}

Text WithSeparatorAtEnd(TextView folder) {
  Text prefix(folder);
  if (!EndsWithSeparator(folder)) prefix += '\\';
  return prefix;
}

Text WithoutSeparatorsAtEnd(TextView path) {
  std::vector<std::size_t> separators;
  ForEachSeparator(path, [&](std::size_t index) { separators.push_back(index); });
  return Text(path.substr(0, LengthWithoutSeparatorsAtEnd(path, separators)));
}

std::u16string WithoutSeparatorsAtEnd(std::u16string_view path) {
  // UTF-16 has no second unit that could be taken for a separator.
  std::vector<std::size_t> separators;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] == u'\\' || path[i] == u'/') separators.push_back(i);
  }
  return std::u16string(path.substr(0, LengthWithoutSeparatorsAtEnd(path, separators)));
}

Text ParentOf(TextView path) {
  const std::size_t root = RootLengthOf(path);
  const std::vector<Name> names = NamesOf(path.substr(root));
  if (names.size() < 2) return Text(path.substr(0, root));
  const Name& above = names[names.size() - 2];
  const auto aboveStart = static_cast<std::size_t>(above.text.data() - path.data());
  return Text(path.substr(0, aboveStart + above.text.size()));
}

}  // namespace tarnwick
