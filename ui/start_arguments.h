// The arguments Tarnwick.exe is started with: an output folder to start
// in, given as "--out PATH" or as a bare path, as the right-click entry
// (and a user) starts it.
//
// The command line is split here, from the raw text the system hands
// over, and not by the C runtime: the shell starts a verb's command with
// "%V" replaced by the folder, so a drive root arrives as "D:\", and under
// the usual splitting rules that backslash would escape the closing quote.
// Since a Windows path can hold no double quote, a quote here always opens
// or closes a quoted part and backslashes are always plain characters.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

// The arguments after the program's name, in UTF-16 as the system gives
// them. Spaces and tabs separate arguments outside quotes; every quote
// opens or closes a quoted part and is dropped ("a"b and "a""b" give ab,
// "" an empty argument). The program's name runs to its closing quote or
// the first blank, as the system reads it.
std::vector<std::u16string> SplitCommandLine(std::u16string_view commandLine);

struct StartArguments {
  // The folder to put into the output-folder box, the separators at its
  // end removed except at a drive root ("D:\"), as WithoutSeparatorsAtEnd
  // (core/text/path.h) does.
  std::optional<std::u16string> outputFolder;
  // The first argument that was not understood; the window starts as
  // usual and says so.
  std::optional<std::u16string> notUnderstood;
};

// "--out PATH", "--out=PATH" or a bare PATH as the only argument; no
// arguments at all is a normal start.
StartArguments ParseStartArguments(std::u16string_view commandLine);

}  // namespace tarnwick
