// Template fills on Windows: a device name as the template.
#include <gtest/gtest.h>

#include "core/template_fill.h"
#include "host/win32/win32_host.h"
#include "tests/support/folder_tree.h"
#include "tests/support/temp_dir.h"

namespace tarnwick {
namespace {

using testing::TempDir;
using testing::TreeOf;

TEST(TemplateFillWin32Test, ADeviceAsTheTemplateIsRefusedWithoutReadingIt) {
  TempDir work;
  Win32Host host;
  EXPECT_EQ(host.KindOf("NUL"), FileKind::Other);
  EXPECT_EQ(FillFromTemplate(host, "NUL", work.Join("项目"), {}).status,
            TemplateFillStatus::TemplateNotAFile);
  EXPECT_EQ(TreeOf(work.fsPath()), std::set<Text>{});
  EXPECT_TRUE(host.NamesIgnoreCase(work.path()));
}

}  // namespace
}  // namespace tarnwick
