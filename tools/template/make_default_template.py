#!/usr/bin/env python3
"""Writes the built-in folder template archive: eighteen empty directories.

The archive is written field by field (not with zipfile), because its bytes
are fixed: names in code page 936 without the UTF-8 flag, MS-DOS host, one
NTFS time extra field per central-directory entry and no data descriptors.

Usage: make_default_template.py [OUTPUT]   (default: resources/default_template.zip)
"""

import struct
import sys
from pathlib import Path

DOS_TIME = 0x0CD8  # 01:38:48
DOS_DATE = 0x54D3  # 19 June 2022
VERSION_MADE_BY = 63  # MS-DOS host, format version 6.3
VERSION_NEEDED = 20
DIRECTORY_ATTRIBUTE = 0x10

# Windows file times (100 ns since 1601-01-01 UTC).
T1 = 0x01D8833A4324F6B3
T2 = 0x01D8833A43251DD0
T3 = 0x01D8833A432544E4
T4 = 0x01D8833A43F87D73
T5 = 0x01D8833A43FA2B82

# Name, then modified, accessed and created time.
ENTRIES = [
    ("01-甲供资料/", T2, T4, T1),
    ("01-甲供资料/01现场照片/", T1, T1, T1),
    ("01-甲供资料/02CAD/", T1, T1, T1),
    ("01-甲供资料/03文本/", T2, T2, T2),
    ("01-甲供资料/04其他文件/", T2, T2, T2),
    ("02-交流归档/", T2, T5, T2),
    ("02-交流归档/会议纪要/", T2, T2, T2),
    ("02-交流归档/确认文本/", T2, T2, T2),
    ("02-交流归档/聊天记录/", T2, T2, T2),
    ("03-参考图片/", T2, T2, T2),
    ("04-CAD初稿/", T2, T2, T2),
    ("05-PPT及文本/", T3, T3, T3),
    ("05-PPT及文本/彩平/", T3, T3, T3),
    ("06-SU模型/", T3, T3, T3),
    ("07-效果图/", T3, T3, T3),
    ("08-施工图/", T3, T3, T3),
    ("09-物料信息/", T3, T3, T3),
    ("10-后期修改/", T3, T3, T3),
]

# Expected layout, checked after writing.
EXPECTED_OFFSETS = [0, 42, 95, 143, 192, 245, 287, 338, 389, 440, 482, 523, 566, 614, 654, 694,
                    734, 776]
EXPECTED_SIZE = 2594
EXPECTED_DIRECTORY_OFFSET = 818
EXPECTED_DIRECTORY_SIZE = 1754


def ntfs_times_extra(modified, accessed, created):
    """Extra field 0x000A: 4 reserved bytes, then tag 1 with three file times."""
    body = struct.pack("<IHHQQQ", 0, 0x0001, 24, modified, accessed, created)
    return struct.pack("<HH", 0x000A, len(body)) + body


def build():
    local_part = bytearray()
    directory = bytearray()
    offsets = []
    for name, modified, accessed, created in ENTRIES:
        name_bytes = name.encode("gbk")
        offset = len(local_part)
        offsets.append(offset)
        local_part += struct.pack("<IHHHHHIIIHH", 0x04034B50, VERSION_NEEDED, 0, 0, DOS_TIME,
                                  DOS_DATE, 0, 0, 0, len(name_bytes), 0)
        local_part += name_bytes
        extra = ntfs_times_extra(modified, accessed, created)
        directory += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, VERSION_MADE_BY,
                                 VERSION_NEEDED, 0, 0, DOS_TIME, DOS_DATE, 0, 0, 0,
                                 len(name_bytes), len(extra), 0, 0, 0, DIRECTORY_ATTRIBUTE,
                                 offset)
        directory += name_bytes + extra
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(ENTRIES), len(ENTRIES), len(directory),
                      len(local_part), 0)
    archive = bytes(local_part + directory + end)

    assert offsets == EXPECTED_OFFSETS, offsets
    assert len(local_part) == EXPECTED_DIRECTORY_OFFSET, len(local_part)
    assert len(directory) == EXPECTED_DIRECTORY_SIZE, len(directory)
    assert len(archive) == EXPECTED_SIZE, len(archive)
    return archive


def main():
    default = Path(__file__).resolve().parents[2] / "resources" / "default_template.zip"
    output = Path(sys.argv[1]) if len(sys.argv) > 1 else default
    output.write_bytes(build())


if __name__ == "__main__":
    main()
