// Feeds random packages to the filler of office documents. The first byte
// picks the kind of document and whether the rest is the whole package or
// the XML of two text parts inside a package that is otherwise well made
// (split at the first zero byte). In the parts, the bytes 0x01-0x09 stand
// for the nine fields ("{项目名称}" and the like) and 0x11-0x19 for their
// names without the braces, in the UTF-8 the filler looks for whatever
// bytes this compiler gives the literals (control bytes are no XML
// anyway), so that fields, whole or split over runs, are easy to reach.
// The checks abort on a broken promise: a
// filled package is a ZIP archive with the same parts in the same order;
// a part the filler does not read, or one without a "{", is the same bytes
// as before, even when it holds a field; a text part that was well-formed
// XML still is, whatever the values hold (they hold "<", "&" and quotes).
#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/fields/office_fields.h"
#include "core/fields/template_fields.h"
#include "core/zip/memory_file.h"
#include "core/zip/zip_host_io.h"
#include "core/zip/zip_memory_io.h"
#include "fuzz/fuzz_sandbox.h"
#include "host/code_page.h"

namespace {

using tarnwick::OfficeDocumentKind;
using tarnwick::fuzz::Require;

using Part = std::pair<std::string, std::string>;  // name, bytes

// The two text parts of each kind, and a part the filler never reads.
struct Layout {
  OfficeDocumentKind kind;
  const char* first;
  const char* second;
};
constexpr Layout kLayouts[] = {
    {OfficeDocumentKind::Word, "word/document.xml", "word/header1.xml"},
    {OfficeDocumentKind::Excel, "xl/sharedStrings.xml", "xl/workbook.xml"},
    {OfficeDocumentKind::PowerPoint, "ppt/slides/slide1.xml", "ppt/notesSlides/notesSlide1.xml"},
};
constexpr char kUnreadPart[] = "[Content_Types].xml";
// It holds a field, which stays as it is.
constexpr char kUnreadContent[] =
    "<Types><!-- {\xE9\xA1\xB9\xE7\x9B\xAE\xE5\x90\x8D\xE7\xA7\xB0} --></Types>";

std::string PackageOf(const std::vector<Part>& parts) {
  tarnwick::ZipMemoryWriter writer;
  zipFile zip = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, writer.FileFunctions());
  Require(zip != nullptr);
  for (const Part& part : parts) {
    zip_fileinfo info{};
    Require(zipOpenNewFileInZip64(zip, part.first.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                  Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0) == ZIP_OK);
    Require(zipWriteInFileInZip(zip, part.second.data(),
                                static_cast<unsigned>(part.second.size())) == ZIP_OK);
    Require(zipCloseFileInZip(zip) == ZIP_OK);
  }
  Require(zipClose(zip, nullptr) == ZIP_OK);
  return std::move(writer.Bytes());
}

// The parts of a package in their order; nothing when it cannot be read.
std::optional<std::vector<Part>> PartsOf(std::string_view package) {
  tarnwick::MemoryFile file(package);
  tarnwick::ZipHostStream stream(file);
  unzFile zip = unzOpen2_64("", stream.FileFunctions());
  if (zip == nullptr) return std::nullopt;
  std::vector<Part> parts;
  bool whole = true;
  for (int status = unzGoToFirstFile(zip); whole && status != UNZ_END_OF_LIST_OF_FILE;
       status = unzGoToNextFile(zip)) {
    unz_file_info64 info{};
    char name[512] = {};
    whole =
        status == UNZ_OK &&
        unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK &&
        info.uncompressed_size < (std::uint64_t{1} << 24) && unzOpenCurrentFile(zip) == UNZ_OK;
    if (!whole) break;
    std::string bytes(static_cast<std::size_t>(info.uncompressed_size), '\0');
    const int read =
        bytes.empty() ? 0
                      : unzReadCurrentFile(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
    whole = unzCloseCurrentFile(zip) == UNZ_OK && read == static_cast<int>(bytes.size());
    parts.emplace_back(name, std::move(bytes));
  }
  unzClose(zip);
  if (!whole) return std::nullopt;
  return parts;
}

// The part's XML with the field bytes replaced (see above).
std::string WithFields(std::string_view xml) {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> utf8;
    const tarnwick::TemplateFieldValues none;
    for (const tarnwick::TemplateField& field : tarnwick::TemplateFieldsOf(none)) {
      utf8.push_back(tarnwick::Utf8FromCp936(field.name));
    }
    return utf8;
  }();
  std::string out;
  for (const char c : xml) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x01 && byte <= 0x09) {
      out += names[byte - 0x01];
    } else if (byte >= 0x11 && byte <= 0x19) {
      const std::string& name = names[byte - 0x11];
      out += name.substr(1, name.size() - 2);
    } else {
      out += c;
    }
  }
  return out;
}

bool IsXml(const std::string& bytes) {
  pugi::xml_document document;
  return document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Layout& layout = kLayouts[data[0] % 3];
  const bool wholePackage = (data[0] & 0x80) != 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);

  std::string package;
  if (wholePackage) {
    package = rest;
  } else {
    const std::size_t split = rest.find('\0');
    package = PackageOf(
        {{kUnreadPart, kUnreadContent},
         {layout.first, WithFields(rest.substr(0, split))},
         {layout.second,
          split == std::string_view::npos ? std::string() : WithFields(rest.substr(split + 1))}});
  }

  // ASCII values: the same bytes whatever the compiler makes of literals.
  tarnwick::TemplateFieldValues values;
  values.projectName = "A \"B\" <C> & 'D' E";
  values.projectCity = "Beijing";
  values.cityInitials = "BJ";
  values.clientName = "X & Y";
  values.folderName = "2612BJBeijing";
  const tarnwick::FieldFill fill =
      tarnwick::FillFieldsInOfficeDocument(package, layout.kind, values);
  if (fill.outcome != tarnwick::FieldFillOutcome::Filled) return 0;

  const std::optional<std::vector<Part>> before = PartsOf(package);
  const std::optional<std::vector<Part>> after = PartsOf(fill.bytes);
  Require(after.has_value());
  if (!before) return 0;  // read by the filler but not by this stricter reader
  Require(before->size() == after->size());
  for (std::size_t i = 0; i < before->size(); ++i) {
    const Part& old = (*before)[i];
    const Part& now = (*after)[i];
    Require(old.first == now.first);
    const bool readByFiller = old.first == layout.first || old.first == layout.second;
    if (!wholePackage && !readByFiller) Require(old.second == now.second);
    if (old.second.find('{') == std::string::npos) Require(old.second == now.second);
    if (!wholePackage && readByFiller && IsXml(old.second)) Require(IsXml(now.second));
  }
  return 0;
}
