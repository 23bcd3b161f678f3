// Feeds random bytes to the path functions as a path. The checks abort on a
// broken property: normalising twice changes nothing, no ".." gets above
// the root, and no two-byte character is ever cut in two (its second byte
// may be 0x5C, the byte of "\").
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/text/path.h"
#include "fuzz/fuzz_sandbox.h"

namespace {

using tarnwick::Text;
using tarnwick::TextView;
using tarnwick::fuzz::Require;

std::vector<TextView> CharactersOf(TextView text) {
  std::vector<TextView> characters;
  tarnwick::ForEachCharacter(text, [&](std::size_t index, std::size_t length) {
    characters.push_back(text.substr(index, length));
  });
  return characters;
}

bool IsBoundary(TextView text, std::size_t at) {
  bool boundary = at == text.size();
  tarnwick::ForEachCharacter(text, [&](std::size_t index, std::size_t) {
    if (index == at) boundary = true;
  });
  return boundary;
}

// Whether every character of `part` but its separators is a whole
// character of `whole`, met in the same order: a cut character would
// show up as a lone byte glued to what follows it.
bool KeepsCharactersOf(TextView part, TextView whole) {
  const std::vector<TextView> from = CharactersOf(whole);
  std::size_t next = 0;
  for (const TextView character : CharactersOf(part)) {
    if (character.size() == 1 && tarnwick::IsSeparatorCharacter(character[0])) continue;
    while (next < from.size() && from[next] != character) ++next;
    if (next == from.size()) return false;
    ++next;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const TextView path(reinterpret_cast<const char*>(data), size);
  const std::size_t rootLength = tarnwick::RootLengthOf(path);
  Require(rootLength <= path.size() && IsBoundary(path, rootLength));
  const TextView root = path.substr(0, rootLength);

  const Text normal = tarnwick::Normalised(path);
  Require(tarnwick::Normalised(normal) == normal);
  Require(normal.starts_with(root));
  // A "." may stand before a first name that would read as a drive.
  const bool dotAdded = rootLength == 0 && normal.size() >= 2 && normal[0] == '.' &&
                        tarnwick::IsSeparatorCharacter(normal[1]) &&
                        tarnwick::RootLengthOf(TextView(normal).substr(2)) > 0;
  Require(KeepsCharactersOf(TextView(normal).substr(dotAdded ? 2 : 0), path));
  Require(tarnwick::RootLengthOf(normal) == rootLength);
  const std::vector<TextView> components = tarnwick::ComponentsOf(path);
  // One ".." more than there are names leaves the root alone.
  Text up = "..";
  for (std::size_t i = 0; i < components.size(); ++i) up += "\\..";
  const Text climbed = tarnwick::Normalised(tarnwick::Joined(path, up));
  Require(climbed.starts_with(root) && tarnwick::RootLengthOf(climbed) == climbed.size());

  const Text parent = tarnwick::ParentOf(path);
  Require(path.starts_with(parent) && IsBoundary(path, parent.size()));
  Require(parent.size() >= rootLength);

  std::size_t at = 0;
  for (const TextView component : components) {
    Require(component.data() == path.data() + at && IsBoundary(path, at));
    Require(!tarnwick::HoldsSeparator(component));
    at += component.size() + 1;
  }
  Require(at == path.size() + 1);

  const std::size_t last = tarnwick::LastSeparatorOf(path);
  Require(last == TextView::npos ||
          (IsBoundary(path, last) && tarnwick::IsSeparatorCharacter(path[last])));
  Require((last != TextView::npos) == (components.size() > 1));

  // A lone lead byte at the end would take an added "\\" as its second
  // byte: such a path is malformed, and the name check refuses it.
  const std::vector<TextView> characters = CharactersOf(path);
  const bool endsWithLoneLeadByte = !characters.empty() && characters.back().size() == 1 &&
                                    tarnwick::IsLeadByte(characters.back()[0]);
  if (!endsWithLoneLeadByte) {
    const Text prefix = tarnwick::WithSeparatorAtEnd(path);
    Require(tarnwick::EndsWithSeparator(prefix) && prefix.starts_with(path));
    Require(KeepsCharactersOf(prefix, path));
  }
  return 0;
}
