// What the program file Tarnwick.exe carries: a manifest for today's
// Windows, the icon in the standard sizes, the version, the GUI subsystem,
// and no DLL that a Windows system lacks.
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>

#include "tests/support/program_files.h"
#include "ui/win32/program_resources.h"

namespace tarnwick {
namespace {

// Loads Tarnwick.exe only to read its resources. SetUp stops the test when the file cannot be
// loaded, and TearDown frees the module only if it was loaded.
class WindowProgramFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With these two flags the file is mapped for resource lookup only, so none of the program's
    // code runs while the tests read it.
    module_ = LoadLibraryExW(testing::WindowProgramPath().c_str(), nullptr,
                             LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module_, nullptr) << "Tarnwick.exe is not built";
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
  }
  // Resource types by number: the ANSI build's RT_ names are narrow.
  static constexpr WORD kManifest = 24, kGroupIcon = 14, kVersion = 16;
  // Returns the raw bytes of one resource, or an empty string when it is absent or cannot be
  // locked; callers treat empty as missing.
  std::string Resource(LPCWSTR type, LPCWSTR name) const {
    HRSRC found = FindResourceW(module_, name, type);
    if (found == nullptr) return {};
    const auto* data = static_cast<const char*>(LockResource(LoadResource(module_, found)));
    // Resource data carries no terminator, so its length must come from SizeofResource.
    return data ? std::string(data, SizeofResource(module_, found)) : std::string();
  }

  HMODULE module_ = nullptr;
};

TEST_F(WindowProgramFileTest, ManifestAsksForTodaysWindows) {
  const std::string manifest = Resource(MAKEINTRESOURCEW(kManifest), MAKEINTRESOURCEW(1));
  ASSERT_FALSE(manifest.empty());
  // Only substrings are matched, so the order of attributes does not matter, but each part must
  // appear exactly as written, quotes included.
  for (const char* part :
       {"name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"", "level=\"asInvoker\"",
        ">PerMonitorV2", "<longPathAware", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}) {
    EXPECT_NE(manifest.find(part), std::string::npos) << part;
  }
}

TEST_F(WindowProgramFileTest, IconHasTheStandardSizesInFullColour) {
  const std::string group =
      Resource(MAKEINTRESOURCEW(kGroupIcon), MAKEINTRESOURCEW(TARNWICK_ICON_RESOURCE));
  ASSERT_GE(group.size(), 6u);
  // A group icon: reserved, type and count (three words), then 14 bytes per
  // image: width, height (0 stands for 256), colours, reserved, planes,
  // bits per pixel, size and resource number.
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(group[at]); };
  // The image count is a little-endian word at offsets 4 and 5; for example, the bytes 0A 00 give
  // 10.
  const int count = byte(4) | (byte(5) << 8);
  // An exact size check, e.g. 10 images need 6 + 140 = 146 bytes. It also keeps every later byte()
  // read inside the group.
  ASSERT_EQ(group.size(), 6u + 14u * static_cast<unsigned>(count));
  std::set<int> sizes;
  for (int i = 0; i < count; ++i) {
    const std::size_t entry = 6 + 14 * static_cast<std::size_t>(i);
    const int width = byte(entry) == 0 ? 256 : byte(entry);
    const int height = byte(entry + 1) == 0 ? 256 : byte(entry + 1);
    EXPECT_EQ(width, height);
    // Bits per pixel is the little-endian word at offsets 6 and 7 of each entry.
    EXPECT_EQ(byte(entry + 6) | (byte(entry + 7) << 8), 32) << width << " pixels";
    sizes.insert(width);
  }
  // Sizes go into a set, so duplicates collapse; any extra sizes pass.
  for (int size : {16, 20, 24, 32, 40, 48, 64, 96, 128, 256}) {
    EXPECT_TRUE(sizes.contains(size)) << size << " pixels";
  }
}

TEST_F(WindowProgramFileTest, VersionIs222) {
  const std::string version =
      Resource(MAKEINTRESOURCEW(kVersion), MAKEINTRESOURCEW(VS_VERSION_INFO));
  // The fixed block is found by its signature, in host byte order, rather than by walking the
  // version structure.
  const DWORD signature = 0xFEEF04BD;  // starts the fixed file information
  const std::size_t at =
      version.find(std::string(reinterpret_cast<const char*>(&signature), sizeof signature));
  ASSERT_NE(at, std::string::npos);
  VS_FIXEDFILEINFO fixed{};
  ASSERT_GE(version.size(), at + sizeof fixed);
  std::memcpy(&fixed, version.data() + at, sizeof fixed);
  EXPECT_EQ(fixed.dwFileVersionMS, MAKELONG(2, 2));
  EXPECT_EQ(fixed.dwFileVersionLS, MAKELONG(0, 2));
  EXPECT_EQ(fixed.dwProductVersionMS, MAKELONG(2, 2));
  EXPECT_EQ(fixed.dwFileType, static_cast<DWORD>(VFT_APP));
}

// The DLLs the program imports, read from the file's import table.
std::set<std::string> ImportsOf(const std::string& image, WORD* subsystem) {
  // Copies a value from an offset, throwing out_of_range instead of reading past the end of a
  // short or malformed file.
  const auto at = [&](std::size_t offset, auto& value) {
    if (offset + sizeof value > image.size()) throw std::out_of_range("import table");
    std::memcpy(&value, image.data() + offset, sizeof value);
  };
  IMAGE_DOS_HEADER dos{};
  at(0, dos);
  IMAGE_NT_HEADERS64 nt{};
  at(static_cast<std::size_t>(dos.e_lfanew), nt);
  *subsystem = nt.OptionalHeader.Subsystem;
  // The section table follows the optional header, whose length comes from the file header rather
  // than from sizeof.
  const std::size_t sections = static_cast<std::size_t>(dos.e_lfanew) +
                               offsetof(IMAGE_NT_HEADERS64, OptionalHeader) +
                               nt.FileHeader.SizeOfOptionalHeader;
  // Maps an address to a file offset through the section that holds it: e.g. 0x5010 in a section
  // at 0x5000 stored at 0x4200 gives 0x4210.
  const auto fileOffset = [&](DWORD rva) -> std::size_t {
    for (WORD i = 0; i < nt.FileHeader.NumberOfSections; ++i) {
      IMAGE_SECTION_HEADER section{};
      at(sections + i * sizeof section, section);
      if (rva >= section.VirtualAddress && rva < section.VirtualAddress + section.SizeOfRawData) {
        return rva - section.VirtualAddress + section.PointerToRawData;
      }
    }
    throw std::out_of_range("rva");
  };
  std::set<std::string> names;
  const DWORD imports =
      nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
  // The descriptor array ends at an entry whose Name is 0.
  for (std::size_t entry = fileOffset(imports);; entry += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
    IMAGE_IMPORT_DESCRIPTOR descriptor{};
    at(entry, descriptor);
    if (descriptor.Name == 0) break;
    // Reads up to the name's terminator; c_str() adds one at the end of the image.
    std::string name(image.c_str() + fileOffset(descriptor.Name));
    // Names are lowercased so that they match the lowercase list whatever case the file uses.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    names.insert(name);
  }
  return names;
}

TEST_F(WindowProgramFileTest, OneFileWithOnlySystemDlls) {
  std::ifstream file(std::filesystem::path(testing::WindowProgramPath()), std::ios::binary);
  const std::string image{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  WORD subsystem = 0;
  const std::set<std::string> imports = ImportsOf(image, &subsystem);
  EXPECT_EQ(subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
  const std::set<std::string> system = {
      "advapi32.dll", "comctl32.dll", "comdlg32.dll", "gdi32.dll",    "gdiplus.dll",
      "kernel32.dll", "msvcrt.dll",   "ole32.dll",    "oleaut32.dll", "shell32.dll",
      "shlwapi.dll",  "user32.dll",   "wininet.dll",  "ws2_32.dll"};
  // An empty set would pass the loop below without checking anything.
  EXPECT_FALSE(imports.empty());
  for (const std::string& name : imports) {
    EXPECT_TRUE(system.contains(name)) << name << " does not come with Windows";
  }
}

}  // namespace
}  // namespace tarnwick
