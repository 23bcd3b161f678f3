#include "core/text/message_text.h"

#include <vector>

#include "core/text/path.h"

namespace tarnwick {
namespace {

struct Character {
  std::size_t index;
  std::size_t length;
};

std::vector<Character> CharactersOf(TextView text) {
  std::vector<Character> characters;
  ForEachCharacter(text, [&](std::size_t index, std::size_t length) {
    characters.push_back({index, length});
  });
  return characters;
}

}  // namespace

Text ShortenedPath(TextView path, std::size_t maxCharacters) {
  const std::vector<Character> characters = CharactersOf(path);
  constexpr TextView kEllipsis = "...";
  if (characters.size() <= maxCharacters || maxCharacters <= kEllipsis.size() + 2) {
    return Text(path);
  }
  const std::size_t room = maxCharacters - kEllipsis.size();
  std::size_t headCount = room / 3;
  std::size_t tailStart = characters.size() - (room - headCount);
  // Begin the end part at a folder boundary when one lies in its first half.
  for (std::size_t i = tailStart; i < tailStart + (room - headCount) / 2; ++i) {
    if (characters[i].length == 1 && IsSeparatorCharacter(path[characters[i].index])) {
      tailStart = i;
      break;
    }
  }
  const std::size_t headBytes = characters[headCount].index;
  return Text(path.substr(0, headBytes)) + Text(kEllipsis) +
         Text(path.substr(characters[tailStart].index));
}

Text WrappedForMessage(TextView text, std::size_t maxCharacters) {
  Text wrapped;
  std::size_t run = 0;
  ForEachCharacter(text, [&](std::size_t index, std::size_t length) {
    const TextView character = text.substr(index, length);
    // Windows breaks lines at spaces and between Chinese characters by
    // itself; only a long run of other characters (a path) needs help.
    if (character == " " || character == "\n" || character == "\r" || length == 2) {
      run = 0;
    } else if (run == maxCharacters) {
      wrapped += '\n';
      run = 1;
    } else {
      ++run;
    }
    wrapped.append(character);
  });
  return wrapped;
}

}  // namespace tarnwick
