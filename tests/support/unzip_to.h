// Extraction of a folder template: every entry of a ZIP archive becomes a
// directory or a file below a target directory.
#pragma once

#include "core/text/text.h"
#include "host/host_services.h"

namespace tarnwick {

// Extracts the archive at `archivePath` into `targetDirectory` (code page
// 936 Windows paths), creating the target and every missing directory above
// it first. Entries are taken in central-directory order; a file replaces
// one of the same name, is written in pieces of at most 256 KiB (a small
// file at once), gets the entry's times and normal attributes.
//
// Entries that could write outside the target (see EntryPathOf), symbolic
// links and other special files, encrypted entries and compression methods
// other than stored and deflated are refused: they are skipped and the
// others extracted. Damaged data (a CRC or size that does not match, data
// that inflates beyond its declared size, entries that share their bytes)
// ends the extraction, and the file being written is removed.
//
// Returns 1 when every entry was extracted; 0 when the extraction failed or
// refused an entry after it had started; -1 when an argument is empty or
// nothing exists at `archivePath`, and then nothing is created.
int UnzipTo(HostServices& host, const Text& archivePath, const Text& targetDirectory);

}  // namespace tarnwick
