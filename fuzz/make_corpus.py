#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.

Run it again after changing a seed here; the files are committed, so a fuzz
run starts from them without this script. Texts are code page 936 as the
program holds them. The fuzz build's clang keeps string literals in UTF-8,
so the settings seeds come in both encodings: the code page 936 files are
what users have, the UTF-8 copies reach the section and key names of that
build.
"""
import pathlib
import struct
import zlib

HERE = pathlib.Path(__file__).resolve().parent
CORPUS = HERE / "corpus"
FIXED_TIME = (2023, 4, 1, 9, 30, 0)


def gbk(text):
    return text.encode("gbk")


def write(target, name, data):
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


def archive(entries, create_system=0):
    """A ZIP archive written byte by byte, so that names keep exactly the
    given bytes and flags. entries: (name, data or None for a folder, flag
    bits, extra field, external attributes); a str name is written as UTF-8
    (with the UTF-8 flag unless ASCII), bytes as they are. data may also be
    a pair (content, deflate stream) for a stream made by hand."""
    dos_time = (FIXED_TIME[3] << 11) | (FIXED_TIME[4] << 5) | (FIXED_TIME[5] // 2)
    dos_date = ((FIXED_TIME[0] - 1980) << 9) | (FIXED_TIME[1] << 5) | FIXED_TIME[2]
    made_by = (create_system << 8) | 20
    local, central = b"", b""
    for name, data, flags, extra, external in entries:
        if isinstance(name, str):
            flags |= 0 if name.isascii() else 0x800
            name = name.encode()
        data = data or b""
        method, stored = 0, data
        if isinstance(data, tuple):
            data, stored = data
            method = 8
        elif len(data) > 16:
            compressor = zlib.compressobj(9, zlib.DEFLATED, -15)
            method, stored = 8, compressor.compress(data) + compressor.flush()
        crc = zlib.crc32(data)
        fields = struct.pack("<HHHHHIIIHH", 20, flags, method, dos_time, dos_date, crc,
                             len(stored), len(data), len(name), len(extra))
        offset = len(local)
        local += b"PK\x03\x04" + fields + name + extra + stored
        central += (b"PK\x01\x02" + struct.pack("<H", made_by) + fields +
                    struct.pack("<HHHII", 0, 0, 0, external, offset) + name + extra)
    end = b"PK\x05\x06" + struct.pack("<HHHHIIH", 0, 0, len(entries), len(entries),
                                       len(central), len(local), 0)
    return local + central + end


def unicode_path_extra(header_name, utf8_name):
    body = struct.pack("<BI", 1, zlib.crc32(header_name)) + utf8_name
    return struct.pack("<HH", 0x7075, len(body)) + body


def unzip_seeds():
    write("unzip", "built_in_template.zip", (HERE.parent / "resources" / "default_template.zip").read_bytes())
    write("unzip", "empty.zip", archive([]))
    write("unzip", "stored_deflated_folders.zip", archive([
        ("dir/", None, 0, b"", 0x10),
        ("dir/a.txt", b"short", 0, b"", 0),
        ("dir/sub/b.txt", b"a longer text that deflate will compress " * 4, 0, b"", 0),
    ]))
    write("unzip", "code_page_936_names.zip", archive([
        (gbk("资料/"), None, 0, b"", 0x10),
        (gbk("资料/会议纪要.txt"), gbk("纪要"), 0, b"", 0x21),
    ]))
    write("unzip", "utf8_flag.zip", archive([("项目资料/说明.txt", "说明".encode(), 0, b"", 0)]))
    header = b"x/info.txt"
    write("unzip", "unicode_path_field.zip", archive([
        (header, b"field", 0, unicode_path_extra(header, "项目/信息.txt".encode()), 0),
    ]))
    write("unzip", "unix_made_utf8.zip", archive([
        ("项目资料/".encode(), None, 0, b"", (0o40755 << 16) | 0x10),
        ("项目资料/图纸.dwg".encode(), b"dwg", 0, b"", 0o100644 << 16),
    ], create_system=3))
    write("unzip", "hostile_names.zip", archive([
        ("../outside.txt", b"1", 0, b"", 0),
        ("/absolute.txt", b"2", 0, b"", 0),
        ("a\\..\\..\\b.txt", b"3", 0, b"", 0),
        ("con.txt", b"4", 0, b"", 0),
        ("trailing. ", b"5", 0, b"", 0),
    ]))
    write("unzip", "symbolic_link.zip", archive([("link", b"/etc/passwd", 0, b"", 0o120777 << 16)], create_system=3))
    write("unzip", "names_differing_in_case.zip", archive([
        ("A.txt", b"first", 0, b"", 0),
        ("a.txt", b"second", 0, b"", 0),
    ]))


def incomplete_code_stream():
    """"aaa" in a dynamic block whose literal/length code leaves a code
    unused: zlib refuses it, ISA-L decodes it."""
    bits = []

    def field(value, count):
        bits.extend((value >> i) & 1 for i in range(count))

    def code(value, length):
        bits.extend((value >> i) & 1 for i in reversed(range(length)))

    field(1, 1); field(2, 2); field(0, 5); field(0, 5); field(14, 4)
    for length in (0, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2):
        field(length, 3)
    for zeros, then in ((97, (1, 2)), (138, None), (20, (2, 2))):
        code(3, 2); field(zeros - 11, 7)
        if then:
            code(*then)
    code(1, 2)
    code(0, 1); code(0, 1); code(0, 1); code(2, 2)
    bits += [0] * (-len(bits) % 8)
    return bytes(sum(bit << i for i, bit in enumerate(bits[n:n + 8])) for n in range(0, len(bits), 8))


def inflate_seeds():
    text = b"".join(b"layer %d: wall, door, window\r\n" % (i % 97) for i in range(120))
    noise = bytes((i * 2654435761 >> 13) & 0xFF for i in range(2000))
    write("inflate_differential", "text.zip", archive([("plan.dxf", text, 0, b"", 0)]))
    write("inflate_differential", "noise_then_text.zip", archive([("mixed.bin", noise + text, 0, b"", 0)]))
    write("inflate_differential", "zeros.zip", archive([("zeros.bin", bytes(100000), 0, b"", 0)]))
    write("inflate_differential", "short_fixed_codes.zip", archive([("note.txt", b"project folder note", 0, b"", 0)]))
    write("inflate_differential", "stored_and_deflated.zip", archive([
        ("a.txt", b"stored", 0, b"", 0), ("b.txt", text[:500], 0, b"", 0)]))
    write("inflate_differential", "incomplete_code.zip", archive([
        ("aaa.txt", (b"aaa", incomplete_code_stream()), 0, b"", 0)]))


def city_seeds():
    for name, text in [
        ("beijing", "北京"), ("full_width_slash", "北京／海淀"), ("full_width_letters", "ＡＢＣ　１２"),
        ("polyphones", "重庆长沙厦门"), ("mixed", "New York 纽约"), ("rare", "堃"),
    ]:
        write("city_initials", name, gbk(text))
    write("city_initials", "lone_lead_byte", gbk("上海") + b"\x81")


SLOT_ITEMS = "创建日期<|>0<||>项目城市<|>0<||>城市首字母<|>0<||>甲方名称<|>0<||>专业名称<|>0<||>" \
             "项目名称<|>0<||>自定字符<|>0<||>分隔符号<|>0<||>此项留空<|>0<||>"


def combo_seeds():
    write("combo_decoder", "slot", gbk(SLOT_ITEMS + "3<|>"))
    write("combo_decoder", "client", gbk("万科<|>0<||>华润<|>7<||>1<|>万科"))
    write("combo_decoder", "quotes", gbk("#引号甲#引号<|>0<||>0<|>#引号甲#引号"))
    write("combo_decoder", "quotes_utf8", "#引号甲#引号<|>0<||>0<|>#引号甲#引号".encode())
    write("combo_decoder", "no_items", b"-1<|>")
    write("combo_decoder", "big_selection", gbk("a<|>1<||>b<|>2<||>99999999999<|>b"))
    write("combo_decoder", "delimiter_after_lead_byte", b"a\x81<|>0<||>0<|>")


def settings_file(encode):
    lines = [
        "[组合框]",
        "组合框1=" + SLOT_ITEMS + "3<|>",
        "组合框2=" + SLOT_ITEMS + "8<|>",
        "甲方名称=万科<|>0<||>华润<|>0<||>1<|>万科",
        "日期格式=年年月月<|>0<||>年年<|>0<||>年年月月日日<|>0<||>年年-月月<|>0<||>"
        "年年-月月-日日<|>0<||>年年年年-月月日日<|>0<||>2<|>",
        "[编辑框]",
        "编辑框3=D:\\项目",
        "编辑框4=\"D:\\模板\\#引号模板#引号.zip\"",
        "编辑框5=[kg]一期[kg]",
        "编辑框6=[kg]-[kg]",
        "[选择框]",
        "选择框1=假",
    ]
    return encode("\r\n".join(lines) + "\r\n")


def settings_seeds():
    write("settings_restore", "qkva_code_page_936.ini", settings_file(gbk))
    write("settings_restore", "qkva_utf8.ini", settings_file(lambda t: t.encode()))
    write("settings_restore", "line_ends_and_quotes.ini",
          "[编辑框]\n编辑框3 = ' 带空格 '\r编辑框5=\"\"v\"\"\r\n[编辑框]\n编辑框5=second\n".encode())
    write("settings_restore", "keys_before_sections.ini", "组合框1=-1<|>\r\n[组合框\r\n]\r\n".encode())
    write("settings_restore", "empty.ini", b"")
    write("settings_restore", "blank_lines.ini", b"\r\n" * 64)


def page_seeds():
    write("promotion_link", "page", b"<html><body>GG@<a href=http://example.com/promo.html>@GG</body></html>")
    write("promotion_link", "https", b"GG@<a href=HTTPS://example.com/a?b=1&c=2@GG")
    write("promotion_link", "javascript", b"GG@<a href=javascript:alert(1)@GG")
    write("promotion_link", "quoted", b"GG@<a href=\"http://example.com/\"@GG")
    write("promotion_link", "nul_inside", b"GG@<a href=http://a.example/\x00x@GG")
    write("promotion_link", "no_end_marker", b"GG@<a href=http://a.example/")
    write("promotion_link", "chinese", gbk("推广GG@<a href=http://例子.example/@GG"))


def path_seeds():
    for name, data in [
        ("drive", gbk("D:\\项目\\模板\\")),
        ("dots_above_root", gbk("D:\\.\\..\\a\\..\\..\\b")),
        ("drive_relative", gbk("D:项目\\..\\a")),
        ("unc", gbk("\\\\server\\share\\..\\a")),
        ("long_unc", gbk("\\\\?\\UNC\\server\\share\\a\\..")),
        ("long_drive", gbk("\\\\?\\D:\\a/b")),
        ("slashes", b"/home//x/./y/"),
        # Second bytes that are 0x5C, the byte of a backslash.
        ("trail_backslash", b"D:\\\x93\x5c\\..\\\x95\x5c\\a"),
        ("unc_trail_backslash", b"\\\\\x93\x5c\\\x95\x5c\\a"),
        ("lone_lead_byte", b"D:\\a\x81"),
    ]:
        write("path", name, data)


def office_seeds():
    # The first byte: the kind (0 Word, 1 Excel, 2 PowerPoint), with 0x80 a
    # whole package; else two text parts split at a zero byte, where 0x01-0x09
    # stand for the nine fields and 0x11-0x19 for their names without braces
    # (0x06 the project name, 0x16 its name).
    word = (b'<w:document xmlns:w="w"><w:body>'
            # A field split over two runs, and one in a table.
            b"<w:p><w:r><w:t>{</w:t></w:r><w:r><w:t>\x16}</w:t></w:r></w:p>"
            b"<w:tbl><w:tr><w:tc><w:p><w:r><w:t>\x08</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
            b"</w:body></w:document>")
    header = b'<w:hdr xmlns:w="w"><w:p><w:r><w:t>\x04 \x07</w:t></w:r></w:p></w:hdr>'
    write("office_fields", "word-split-field", b"\x00" + word + b"\x00" + header)
    strings = b"<sst><si><t>\x02\x03</t></si><si><r><t>{\x18</t></r><r><t>}</t></r></si></sst>"
    workbook = (b'<workbook><sheets><sheet name="\x06"/></sheets>'
                b"<definedNames><definedName>\x06!A1</definedName></definedNames></workbook>")
    write("office_fields", "excel-strings-sheets", b"\x01" + strings + b"\x00" + workbook)
    slide = b'<p:sld xmlns:p="p" xmlns:a="a"><a:p><a:r><a:t>\x06 {unknown}</a:t></a:r></a:p></p:sld>'
    write("office_fields", "powerpoint-slide", b"\x02" + slide)


def text_fields_seeds():
    # The first byte: the pieces' lengths, and with bit 0 the last piece is
    # told to be the last. In the text, 0x01-0x09 stand for the nine fields'
    # names as the program holds them (0x05 the discipline, whose value has
    # no Unicode form; 0x06 the project name), 0x11-0x19 for their UTF-8
    # forms, 0x0B and 0x0C for the project name in UTF-16 LE and BE.
    write("text_fields", "cp936", b"\x00" + gbk("项目：") + b"\x06\x04\x03" + gbk("。\r\n"))
    write("text_fields", "utf8-mark", b"\x01\xef\xbb\xbf" + "项目：".encode() + b"\x16 \x13\n")
    write("text_fields", "utf8-cannot-fill", b"\x02a\x16b\x15c")
    write("text_fields", "utf16le",
          b"\x03\xff\xfe" + "项目".encode("utf-16-le") + b"\x0b" + "。".encode("utf-16-le"))
    write("text_fields", "utf16be-odd-byte", b"\x04\xfe\xff" + "x".encode("utf-16-be") + b"\x0c!")
    # A name right after a lead byte: no field in code page 936.
    write("text_fields", "second-byte", b"\x05\x81\x06\x81\x16\xff")
    write("text_fields", "no-field", b"\x07" + b"{ } {unknown} plain text\n" * 8)


if __name__ == "__main__":
    unzip_seeds()
    inflate_seeds()
    city_seeds()
    combo_seeds()
    settings_seeds()
    page_seeds()
    path_seeds()
    office_seeds()
    text_fields_seeds()
