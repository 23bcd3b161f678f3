/*
 * Fills fields in a zipped office document held in memory, in two passes. The first pass reads
 * every entry through minizip; each part that RoleOf gives a role for the document kind is parsed
 * with pugixml. Its paragraphs, with their text spread over several elements, its plain elements
 * and, for the workbook, its sheet names are filled, and the part is kept when it changed.
 * PartFill carries the first problem, and any problem or damage returns CannotFill. If some part
 * changed, the second pass writes a new archive: filled parts compressed anew, every other entry's
 * compressed bytes copied raw.
 */
#include "core/fields/office_fields.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <optional>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

#include "core/fields/text_file_fields.h"
#include "core/zip/memory_file.h"
#include "core/zip/zip_host_io.h"
#include "core/zip/zip_memory_io.h"
#include "host/code_page.h"

namespace tarnwick {
namespace {

using Utf8Fields = std::vector<EncodedField<std::string>>;

// What of one kind of part is filled, by local element names (prefixes
// differ between writers).
struct PartRole {
  // Elements holding one paragraph of text, and their text elements: a
  // field may be spread over several text elements of one paragraph.
  std::vector<std::string_view> paragraphs;
  // Local name of the text elements that are gathered into the innermost open paragraph.
  std::string_view text;
  // Text elements inside such an element are not the paragraph's text
  // (Excel's phonetic guides).
  std::string_view notText;
  // Text elements that take xml:space="preserve" (WordprocessingML and
  // SpreadsheetML; DrawingML text keeps its spaces without it).
  bool preserveSpace = false;
  // Elements whose whole text is filled as it is (formulas, names).
  std::vector<std::string_view> plain;
  // The workbook: its sheet names are filled and checked.
  bool sheetNames = false;
};

// The part must lie directly in the prefix's folder: nothing after the prefix may hold a slash. So
// "word/header1.xml" matches "word/header" and ".xml", but "ppt/slides/a/b.xml" does not match
// "ppt/slides/". The size test keeps the prefix and suffix from overlapping.
bool StartsAndEnds(std::string_view name, std::string_view prefix, std::string_view suffix) {
  return name.size() >= prefix.size() + suffix.size() && name.starts_with(prefix) &&
         name.ends_with(suffix) && name.substr(prefix.size()).find('/') == std::string_view::npos;
}

// Parts with no role, relationship files among them, get nothing and are copied into the new
// archive as they are. For spreadsheets, inline strings and formulas in worksheets, defined names
// in the workbook and lpstr values in docProps/app.xml are filled.
std::optional<PartRole> RoleOf(std::string_view part, OfficeDocumentKind kind) {
  switch (kind) {
    case OfficeDocumentKind::Word:
      for (const std::string_view prefix :
           {"word/document", "word/header", "word/footer", "word/footnotes", "word/endnotes"}) {
        if (StartsAndEnds(part, prefix, ".xml")) return PartRole{{"p"}, "t", {}, true, {}, false};
      }
      return std::nullopt;
    case OfficeDocumentKind::Excel:
      if (part == "xl/sharedStrings.xml") return PartRole{{"si"}, "t", "rPh", true, {}, false};
      if (StartsAndEnds(part, "xl/worksheets/", ".xml")) {
        return PartRole{{"is"}, "t", "rPh", true, {"f"}, false};
      }
      if (part == "xl/workbook.xml") return PartRole{{}, {}, {}, false, {"definedName"}, true};
      if (part == "docProps/app.xml") return PartRole{{}, {}, {}, false, {"lpstr"}, false};
      return std::nullopt;
    case OfficeDocumentKind::PowerPoint:
      if (StartsAndEnds(part, "ppt/slides/", ".xml") ||
          StartsAndEnds(part, "ppt/notesSlides/", ".xml")) {
        return PartRole{{"p"}, "t", {}, false, {}, false};
      }
      return std::nullopt;
  }
  return std::nullopt;
}

// Drops any namespace prefix, so "w:t" and "a:t" both give "t".
std::string_view LocalName(const pugi::xml_node& node) {
  const std::string_view name = node.name();
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool IsOneOf(std::string_view name, const std::vector<std::string_view>& names) {
  for (const std::string_view candidate : names) {
    if (name == candidate) return true;
  }
  return false;
}

// One field found in a run of text.
struct Replacement {
  // Byte offset of the field in the searched text.
  std::size_t start;
  std::size_t length;
  // Points into the Utf8Fields passed to FieldsIn, which must outlive the replacements.
  const std::string* value;
};

// A part being filled: what went wrong, and whether anything changed.
struct PartFill {
  bool changed = false;
  Text problem;
};

// The fields in `text`, left to right; a field without a writable value
// is a problem.
std::vector<Replacement> FieldsIn(std::string_view text, const Utf8Fields& fields, PartFill& fill) {
  // Scans byte by byte and tries the fields only at a '{'.
  std::vector<Replacement> found;
  for (std::size_t i = 0; i < text.size();) {
    const EncodedField<std::string>* match = nullptr;
    if (text[i] == '{') {
      for (const auto& field : fields) {
        // Fields are tried in list order and the first whose name matches wins, so a name that is
        // a prefix of a later one hides it.
        if (text.substr(i, field.name.size()) == field.name) {
          match = &field;
          break;
        }
      }
    }
    if (!match) {
      ++i;
      continue;
    }
    // A field with no value ends the search with nothing found, so none of this text is replaced;
    // only the first such problem is kept.
    if (!match->value) {
      if (fill.problem.empty()) {
        fill.problem = "“" + Text(match->text) + "”的值不能写入文档";
      }
      return {};
    }
    found.push_back({i, match->name.size(), &*match->value});
    // The scan resumes after the field, so found fields never overlap and an inserted value is
    // never searched again.
    i += match->name.size();
  }
  return found;
}

// Fills the fields of one paragraph, whose text is spread over `pieces`.
void FillParagraph(const std::vector<pugi::xml_node>& pieces, bool preserveSpace,
                   const Utf8Fields& fields, PartFill& fill) {
  // Joins the pieces into one text and records where each piece starts in it, so that a field
  // split across pieces is still found.
  std::string whole;
  std::vector<std::size_t> starts;
  for (const pugi::xml_node& piece : pieces) {
    starts.push_back(whole.size());
    whole += piece.text().get();
  }
  const std::vector<Replacement> found = FieldsIn(whole, fields, fill);
  if (found.empty()) return;
  // Each piece is rebuilt from its own span of the joined text. Say the pieces are "ab{X" and
  // "Y}cd", and field "{XY}" has value "v". The field covers bytes 2 to 6. The first piece becomes
  // "ab" plus "v", and the second keeps only "cd" after byte 6.
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const std::size_t begin = starts[k];
    const std::size_t end = k + 1 < pieces.size() ? starts[k + 1] : whole.size();
    std::string text;
    std::size_t at = begin;
    bool touched = false;
    for (const Replacement& replacement : found) {
      const std::size_t replacementEnd = replacement.start + replacement.length;
      // Replacements wholly before or after this piece leave it alone.
      if (replacementEnd <= begin || replacement.start >= end) continue;
      touched = true;
      // The value goes only into the piece where the field starts; later pieces just lose their
      // share of the field's bytes.
      if (replacement.start >= begin) {
        text.append(whole, at, replacement.start - at);
        text += *replacement.value;
      }
      at = std::min(end, replacementEnd);
    }
    if (!touched) continue;
    text.append(whole, at, end - at);
    pugi::xml_node piece = pieces[k];
    piece.text().set(text.c_str());
    // A touched piece gets xml:space="preserve", so spaces at the ends of the new text are kept;
    // an existing attribute of that name is left as it is.
    if (preserveSpace && !piece.attribute("xml:space")) {
      piece.append_attribute("xml:space").set_value("preserve");
    }
  }
  fill.changed = true;
}

// The element's own text is the one piece, with no xml:space added.
void FillPlain(pugi::xml_node node, const Utf8Fields& fields, PartFill& fill) {
  FillParagraph({node}, false, fields, fill);
}

// Counts UTF-16 code units. A name must have 1 to 31 of them, must not start or end with an
// apostrophe, and must not hold any of []:*?/\.
bool IsValidSheetName(std::string_view utf8) {
  const std::u16string units = Utf16Of(utf8);
  if (units.empty() || units.size() > 31) return false;
  if (units.front() == u'\'' || units.back() == u'\'') return false;
  return units.find_first_of(u"[]:*?/\\") == std::u16string::npos;
}

// ASCII letters folded, as Excel tells sheet names apart.
std::string FoldedName(std::string_view name) {
  // Only ASCII letters are folded; any other byte is compared as it is.
  std::string folded(name);
  for (char& c : folded) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return folded;
}

void FillSheetNames(pugi::xml_document& document, const Utf8Fields& fields, PartFill& fill) {
  std::set<std::string> names;
  // Every element with the local name "sheet" anywhere in the document, whatever its prefix.
  for (const pugi::xpath_node& found : document.select_nodes("//*[local-name()='sheet']")) {
    pugi::xml_attribute name = found.node().attribute("name");
    if (!name) continue;
    std::string value = name.value();
    const std::vector<Replacement> replacements = FieldsIn(value, fields, fill);
    if (!replacements.empty()) {
      std::string filled;
      std::size_t at = 0;
      for (const Replacement& replacement : replacements) {
        filled.append(value, at, replacement.start - at);
        filled += *replacement.value;
        at = replacement.start + replacement.length;
      }
      filled.append(value, at);
      // An invalid filled name stops the whole walk, leaving the rest of the sheets unfilled,
      // because the part will be refused anyway.
      if (!IsValidSheetName(filled)) {
        if (fill.problem.empty()) {
          fill.problem = "填入后的工作表名称“" + Cp936FromUtf8(filled) +
                         "”无效（须为 1 到 31 个字符，不含 []:*?/\\，不以 ' 开头或结尾）";
        }
        return;
      }
      name.set_value(filled.c_str());
      value = std::move(filled);
      fill.changed = true;
    }
    // Every final name, filled or not, goes into the set, so a filled name that equals an existing
    // sheet's name in any ASCII case is caught. A duplicate is recorded, and the loop still runs
    // on.
    if (!names.insert(FoldedName(value)).second && fill.problem.empty()) {
      fill.problem = "填入后有两个工作表同名“" + Cp936FromUtf8(value) + "”";
    }
  }
}

// Walks the tree without recursion (a document may nest deeply): each
// paragraph is filled when it is left, with the text elements that belong
// to it and not to a paragraph inside it (a text box in a run).
void FillTree(pugi::xml_document& document, const PartRole& role, const Utf8Fields& fields,
              PartFill& fill) {
  // A paragraph entered and not yet left, with the text elements collected for it so far.
  struct OpenParagraph {
    pugi::xml_node node;
    std::vector<pugi::xml_node> pieces;
  };
  std::vector<OpenParagraph> open;
  // The tests are exclusive: a paragraph element is never also taken as text or as a plain
  // element. Text counts only inside an open paragraph and goes to the innermost one. Text whose
  // parent is the notText element is skipped.
  const auto enter = [&](pugi::xml_node node) {
    if (node.type() != pugi::node_element) return;
    const std::string_view local = LocalName(node);
    if (IsOneOf(local, role.paragraphs)) {
      open.push_back({node, {}});
    } else if (!open.empty() && local == role.text &&
               (role.notText.empty() || LocalName(node.parent()) != role.notText)) {
      open.back().pieces.push_back(node);
    } else if (IsOneOf(local, role.plain)) {
      // A plain element is filled on entry, and its children are still visited afterwards.
      FillPlain(node, fields, fill);
    }
  };
  // Only paragraphs are pushed, so comparing with the top of the stack pops exactly when the
  // innermost paragraph is left.
  const auto leave = [&](pugi::xml_node node) {
    if (!open.empty() && open.back().node == node) {
      FillParagraph(open.back().pieces, role.preserveSpace, fields, fill);
      open.pop_back();
    }
  };
  // Depth-first order without recursion: go down to the first child while there is one; then leave
  // the node and move to its next sibling. When there is no sibling, climb to the parent and leave
  // it in turn.
  pugi::xml_node node = document.first_child();
  while (node) {
    enter(node);
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node) {
      leave(node);
      if (node.next_sibling()) {
        node = node.next_sibling();
        break;
      }
      node = node.parent();
      // Climbing up to the document node ends both loops, so the document itself is never passed
      // to leave.
      if (node == document) node = pugi::xml_node();
    }
  }
}

// Collects what pugixml saves into one string.
class StringWriter : public pugi::xml_writer {
 public:
  void write(const void* data, std::size_t size) override {
    bytes.append(static_cast<const char*>(data), size);
  }
  std::string bytes;
};

// The part with its fields filled; nothing when it holds none.
std::optional<std::string> FillPart(const std::string& xml, const PartRole& role,
                                    const Utf8Fields& fields, PartFill& fill) {
  // No field can start in a part without a brace.
  if (xml.find('{') == std::string::npos) return std::nullopt;
  // parse_full keeps the declaration, comments and processing instructions, and parse_ws_pcdata
  // keeps whitespace-only text, so the saved part stays close to the original.
  pugi::xml_document document;
  const unsigned parsing = pugi::parse_full | pugi::parse_ws_pcdata;
  if (!document.load_buffer(xml.data(), xml.size(), parsing)) {
    fill.problem = "文档中有部分不是完好的 XML";
    return std::nullopt;
  }
  // A local PartFill, so this part's changed flag is its own; only a problem is passed up.
  PartFill partFill;
  FillTree(document, role, fields, partFill);
  // Sheet names are filled only when the paragraphs and plain elements raised no problem.
  if (role.sheetNames && partFill.problem.empty()) FillSheetNames(document, fields, partFill);
  if (!partFill.problem.empty()) {
    fill.problem = partFill.problem;
    return std::nullopt;
  }
  if (!partFill.changed) return std::nullopt;
  // Written back in the encoding it came in, with its mark if it had one.
  pugi::xml_encoding encoding = pugi::encoding_utf8;
  // Written unindented. No declaration is added, so the only one written is the document's own, if
  // parse_full kept it.
  unsigned format = pugi::format_raw | pugi::format_no_declaration;
  // A UTF-16 part, little- or big-endian by its mark, is written back with its mark. A UTF-8 part
  // gets one only when it had one.
  if (xml.starts_with("\xFF\xFE")) encoding = pugi::encoding_utf16_le;
  if (xml.starts_with("\xFE\xFF")) encoding = pugi::encoding_utf16_be;
  if (xml.starts_with("\xEF\xBB\xBF") || encoding != pugi::encoding_utf8) {
    format |= pugi::format_write_bom;
  }
  StringWriter writer;
  document.save(writer, "", format, encoding);
  return std::move(writer.bytes);
}

// One archive entry: its name, its central-directory information and, when its part changed, the
// new content to write instead of copying.
struct PackageEntry {
  std::string name;
  unz_file_info64 info{};
  std::optional<std::string> filled;
};

// Size of the stack buffer used to copy entry data.
constexpr std::size_t kChunk = std::size_t{64} * 1024;

// Reads the current entry whole; false when it is damaged or too large.
bool ReadEntry(unzFile archive, const unz_file_info64& info, std::string& bytes) {
  // The declared size is checked before any data is read.
  if (info.uncompressed_size > kFieldFileLimit) return false;
  if (unzOpenCurrentFile(archive) != UNZ_OK) return false;
  bytes.clear();
  char buffer[kChunk];
  int got = 0;
  while ((got = unzReadCurrentFile(archive, buffer, sizeof buffer)) > 0) {
    bytes.append(buffer, static_cast<std::size_t>(got));
    // Reading stops as soon as more bytes than declared have come.
    if (bytes.size() > info.uncompressed_size) break;
  }
  // The read is whole only if it ended cleanly (got is 0), produced exactly the declared size and
  // closed without error. After a full read, closing also reports a CRC mismatch.
  const bool whole =
      unzCloseCurrentFile(archive) == UNZ_OK && got == 0 && bytes.size() == info.uncompressed_size;
  return whole;
}

// The name buffer holds 1023 bytes plus the terminator; a longer name is cut short and counts as
// damage.
bool CurrentEntryInfo(unzFile archive, PackageEntry& entry) {
  char name[1024];
  if (unzGetCurrentFileInfo64(archive, &entry.info, name, sizeof name, nullptr, 0, nullptr, 0) !=
      UNZ_OK) {
    return false;
  }
  entry.name = name;
  return entry.info.size_filename < sizeof name;
}

// Writes the entry: filled content compressed anew, any other entry's
// compressed data as it is.
bool WriteEntry(unzFile archive, zipFile output, const PackageEntry& entry) {
  // The new entry keeps the original's date, attributes and version-made-by value.
  zip_fileinfo info{};
  info.dosDate = entry.info.dosDate;
  info.internal_fa = entry.info.internal_fa;
  info.external_fa = entry.info.external_fa;
  const uLong versionMadeBy = entry.info.version;
  // Only the flag telling that the name is UTF-8 is carried over.
  const uLong flagBase = entry.info.flag & 0x800;
  // Filled content is deflated at the default level, and no write call is made for empty content.
  // The entry is closed even after a failed write, and both results must succeed.
  if (entry.filled) {
    if (zipOpenNewFileInZip4_64(output, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                Z_DEFAULT_STRATEGY, nullptr, 0, versionMadeBy, flagBase,
                                0) != ZIP_OK) {
      return false;
    }
    const bool written = entry.filled->empty() ||
                         zipWriteInFileInZip(output, entry.filled->data(),
                                             static_cast<unsigned>(entry.filled->size())) == ZIP_OK;
    return zipCloseFileInZip(output) == ZIP_OK && written;
  }
  // raw = 1 reads the stored compressed bytes and gives their method and level, so the copy is not
  // decompressed.
  int method = 0;
  int level = 0;
  if (unzOpenCurrentFile2(archive, &method, &level, 1) != UNZ_OK) return false;
  // The ZIP64 flag is set when the uncompressed size does not fit below 0xFFFFFFFF.
  const int zip64 = entry.info.uncompressed_size >= 0xFFFFFFFF ? 1 : 0;
  bool written =
      zipOpenNewFileInZip4_64(output, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                              method, level, 1, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                              nullptr, 0, versionMadeBy, flagBase, zip64) == ZIP_OK;
  if (written) {
    char buffer[kChunk];
    int got = 0;
    std::uint64_t total = 0;
    while (written && (got = unzReadCurrentFile(archive, buffer, sizeof buffer)) > 0) {
      written = zipWriteInFileInZip(output, buffer, static_cast<unsigned>(got)) == ZIP_OK;
      total += static_cast<std::uint64_t>(got);
    }
    // The copy is whole only when reading ended cleanly and exactly the stored compressed size was
    // copied.
    written = written && got == 0 && total == entry.info.compressed_size;
    // A raw entry cannot have its size and CRC computed while it is written, so the original's
    // values are given on closing.
    written =
        zipCloseFileInZipRaw64(output, entry.info.uncompressed_size, entry.info.crc) == ZIP_OK &&
        written;
  }
  // The output entry is closed before the input entry, and both must succeed.
  return unzCloseCurrentFile(archive) == UNZ_OK && written;
}

FieldFill CannotFill(Text reason) {
  FieldFill fill;
  fill.outcome = FieldFillOutcome::CannotFill;
  fill.reason = std::move(reason);
  return fill;
}

// Closes the archive on every return path; copying is deleted so that it is closed only once.
class OpenArchive {
 public:
  explicit OpenArchive(unzFile archive) : archive_(archive) {}
  ~OpenArchive() {
    if (archive_) unzClose(archive_);
  }
  OpenArchive(const OpenArchive&) = delete;
  OpenArchive& operator=(const OpenArchive&) = delete;
  unzFile get() const { return archive_; }

 private:
  unzFile archive_;
};

}  // namespace

FieldFill FillFieldsInOfficeDocument(std::string_view bytes, OfficeDocumentKind kind,
                                     const TemplateFieldValues& values) {
  const Text damaged = "文档已损坏，无法读取";
  MemoryFile file(bytes);
  ZipHostStream stream(file);
  // The empty path names no file: the file functions from ZipHostStream read from the MemoryFile
  // over bytes.
  OpenArchive archive(unzOpen2_64("", stream.FileFunctions()));
  if (!archive.get()) return CannotFill(damaged);

  const Utf8Fields fields = Utf8FieldsOf(values);
  std::vector<PackageEntry> entries;
  bool anyFilled = false;
  PartFill fill;
  for (int status = unzGoToFirstFile(archive.get()); status != UNZ_END_OF_LIST_OF_FILE;
       status = unzGoToNextFile(archive.get())) {
    PackageEntry entry;
    // Any status other than end of list, or a name that could not be read in full, counts as
    // damage.
    if (status != UNZ_OK || !CurrentEntryInfo(archive.get(), entry)) return CannotFill(damaged);
    // Bit 0 of the general-purpose flag marks an encrypted entry.
    if ((entry.info.flag & 1) != 0) return CannotFill("文档受密码保护");
    if (const std::optional<PartRole> role = RoleOf(entry.name, kind)) {
      std::string xml;
      if (!ReadEntry(archive.get(), entry.info, xml)) return CannotFill(damaged);
      // FillPart sets fill.problem only on a failure, so the check below stops at the first
      // failing part.
      entry.filled = FillPart(xml, *role, fields, fill);
      if (!fill.problem.empty()) return CannotFill(fill.problem);
      anyFilled = anyFilled || entry.filled.has_value();
    }
    entries.push_back(std::move(entry));
  }
  // No part changed: the default FieldFill is Unchanged, and the original bytes are written.
  if (!anyFilled) return {};

  ZipMemoryWriter writer;
  // Written through ZipMemoryWriter's file functions into memory; the empty path names no file.
  zipFile output = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, writer.FileFunctions());
  if (!output) return CannotFill(damaged);
  // The second pass walks the archive again from its first entry. entries was filled in the same
  // order, so entries[i] is the current entry, and no next-file call is made after the last one.
  bool written = unzGoToFirstFile(archive.get()) == UNZ_OK;
  for (std::size_t i = 0; written && i < entries.size(); ++i) {
    written = WriteEntry(archive.get(), output, entries[i]) &&
              (i + 1 == entries.size() || unzGoToNextFile(archive.get()) == UNZ_OK);
  }
  // zipClose writes the central directory, so its result counts even when every entry was written.
  written = zipClose(output, nullptr) == ZIP_OK && written;
  if (!written) return CannotFill(damaged);
  FieldFill filled;
  filled.outcome = FieldFillOutcome::Filled;
  filled.bytes = std::move(writer.Bytes());
  return filled;
}

}  // namespace tarnwick
