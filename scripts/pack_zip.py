"""Packs files into a zip that the same files always make byte for byte.

    pack_zip.py ZIP DIR EPOCH NAME...

Each NAME (a path relative to DIR) becomes an entry in the order given, stamped with
EPOCH (seconds since 1970, kept as UTC since zip keeps local times), mode 0644, and no
extra fields: archivers that add one record the disk's access and change times too,
which differ on every build.
"""

import sys
import time
import zipfile


def pack(zip_path, root, epoch, names):
    # Zip's times start in 1980 and go in steps of two seconds.
    stamp = time.gmtime(max(epoch, 315532800) // 2 * 2)[:6]
    with zipfile.ZipFile(zip_path, "w") as archive:
        for name in names:
            info = zipfile.ZipInfo(name, stamp)
            info.create_system = 3  # Unix, so the mode below is read
            info.external_attr = 0o100644 << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(f"{root}/{name}", "rb") as f:
                archive.writestr(info, f.read(), compresslevel=9)


if __name__ == "__main__":
    if len(sys.argv) < 4 or not sys.argv[3].isdigit():
        sys.exit("usage: pack_zip.py ZIP DIR EPOCH NAME...")
    pack(sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:])
