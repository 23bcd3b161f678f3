// A folder as the template: its tree of folders and files is copied into
// the project folder, with the safety rules of an archive's extraction.
// Studios keep their templates as folders on a shared drive; fields in the
// names ("{项目名称}-进度表.xlsx") work as in an archive's entry names.
#pragma once

#include <memory>
#include <vector>

#include "core/templates/template_source.h"
#include "host/file_host.h"

namespace tarnwick {

// The tree of an existing folder, walked depth first with each folder's
// items sorted by name. Symbolic links, junctions, mount points, pipes,
// devices and sockets are never followed or opened: they are listed with a
// problem, like names without a code page 936 form; what lies in them is
// not listed, nor what lies in folders nested deeper than a fill creates.
// Files are read through the host and keep their modification (and, where
// the system has one, creation and access) times.
class FolderSource : public TemplateSource {
 public:
  FolderSource(FileHost& host, const Text& templateFolder);

  // A folder that cannot be listed fails as TemplateUnreadable, with its
  // path below the template (empty for the template itself).
  bool List(std::vector<SourceEntry>& entries) override;
  // A file that cannot be opened or read fails as TemplateUnreadable.
  bool Open(std::size_t index, FileTimes& times) override;
  Read Next(char* buffer, std::size_t capacity, std::size_t& made) override;
  std::unique_ptr<ReadableFile> TakeFileToCopy() override;
  bool Holds(const Text& target) override;

 private:
  bool Walk(const Text& folder, int depth, std::vector<SourceEntry>& entries);

  FileHost& host_;
  const Text folder_;
  const Text root_;          // the template folder ending with a separator
  std::vector<Text> names_;  // List's relative names, by index
  std::size_t open_ = 0;
  std::unique_ptr<ReadableFile> in_;
};

// True when `target` is the folder `templateFolder` or lies inside it, by
// their paths ("\" and "/" alike, letter case ignored where the template's
// file system ignores it): a copy would take in its own output.
bool TemplateFolderHolds(FileHost& host, const Text& templateFolder, const Text& target);

}  // namespace tarnwick
