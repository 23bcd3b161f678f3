/*
 * Turns a directory tree and the built-in template's folders into sets of relative names, so a
 * test can check a whole extracted tree with one equality. Both sets use "/" separators and end
 * folder names with "/", which is what lets them match.
 */
#include "tests/support/folder_tree.h"

#include "host/code_page.h"

namespace tarnwick::testing {

namespace fs = std::filesystem;

std::set<Text> TreeOf(const fs::path& root) {
  std::set<Text> tree;
  std::error_code error;
  // An error opening the root, such as a missing folder, or an error at any later step ends the
  // walk. The names gathered so far are returned, which is an empty set for a missing root.
  for (auto it = fs::recursive_directory_iterator(root, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    const std::u8string relative = it->path().lexically_relative(root).generic_u8string();
    // The generic UTF-8 form is converted so the names compare equal to the template's names.
    Text name = Cp936FromUtf8(std::string(relative.begin(), relative.end()));
    if (it->is_directory()) name += '/';
    tree.insert(name);
  }
  return tree;
}

std::set<Text> TemplateTree(const Text& prefix) {
  static const char* const kFolders[] = {
      "01-甲供资料/",
      "01-甲供资料/01现场照片/",
      "01-甲供资料/02CAD/",
      "01-甲供资料/03文本/",
      "01-甲供资料/04其他文件/",
      "02-交流归档/",
      "02-交流归档/会议纪要/",
      "02-交流归档/确认文本/",
      "02-交流归档/聊天记录/",
      "03-参考图片/",
      "04-CAD初稿/",
      "05-PPT及文本/",
      "05-PPT及文本/彩平/",
      "06-SU模型/",
      "07-效果图/",
      "08-施工图/",
      "09-物料信息/",
      "10-后期修改/",
  };
  std::set<Text> tree;
  // The prefix is joined with no separator, so a non-empty prefix needs its own trailing "/": "P/"
  // gives "P/02-交流归档/".
  for (const char* folder : kFolders) tree.insert(prefix + folder);
  return tree;
}

}  // namespace tarnwick::testing
