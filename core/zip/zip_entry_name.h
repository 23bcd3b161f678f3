// Turning the name stored for a ZIP entry into a path below the folder it is
// extracted into, or refusing it. Archives come from anywhere: a name must
// never reach outside that folder, nor name a device, a stream or a second
// spelling of another path, on Windows or on Linux.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/text/text.h"

namespace tarnwick {

struct EntryPath {
  // Code page 936 components joined by "\": never empty, no leading or
  // trailing separator, no empty, "." or ".." component.
  Text relative;
  // The stored name ended with "/" (or "\").
  bool endsWithSeparator = false;
};

// The stored name (code page 936 bytes, or UTF-8 when `utf8` is set, as bit
// 11 of the entry's flags says) as a path relative to the target folder,
// with every "/" turned into "\". Nothing when the name is refused: empty,
// absolute ("\x", "/x", "\\server\share", "C:x"), not valid code page 936
// (or UTF-8 without a code page 936 form), or holding a component that is
// empty, "." or "..", ends with a dot or a space, holds a control character
// or one of < > : " | ? * (":" also opens alternate data streams), or is
// a device name such as CON, NUL, COM1 or LPT1 with or without extension.
std::optional<EntryPath> EntryPathOf(std::string_view storedName, bool utf8);

// True when a code page 936 text can be one component of an entry's path
// by the rules of EntryPathOf.
bool IsAcceptableEntryComponent(TextView component);

// An entry's name and how its bytes are to be read.
struct EntryName {
  std::string bytes;
  bool utf8 = false;  // UTF-8; otherwise code page 936
};

// The name of an entry as the archive's maker meant it, decided in this
// order: the UTF-8 flag (bit 11 of `flags`) says UTF-8; else an Info-ZIP
// Unicode Path field (0x7075) in `centralExtra` whose CRC matches the
// header name gives the name in UTF-8; else an archive made on Unix or
// macOS ("version made by" high byte 3 or 19) whose name is valid UTF-8
// with bytes beyond ASCII is taken as UTF-8 (Info-ZIP and the macOS
// archiver write UTF-8 without the flag); else the bytes are code page 936.
EntryName EntryNameOf(std::string_view headerName, std::string_view centralExtra,
                      std::uint64_t flags, std::uint64_t versionMadeBy);

// True when the bytes are well-formed UTF-8: shortest forms, no surrogates,
// nothing beyond U+10FFFF.
bool IsValidUtf8(std::string_view bytes);

// The stored name as a message may show it, refused or not: code page 936
// with "?" for every byte or character that has no form there and for
// control characters.
Text ShownEntryName(std::string_view storedName, bool utf8);

}  // namespace tarnwick
