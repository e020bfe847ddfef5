#pragma once
#include <filesystem>
#include <string>

#include "vestrel/atomic_file.h"

// Replaces the file at `path` with `bytes` so that, whatever moment the program is killed or the
// power fails, the path holds either the previous complete file or the new complete one: the
// bytes go to a temporary file beside it ("<path>.tmp<N>"), which is flushed to disk, renamed
// into place and its folder flushed after the rename (vestrel::writeFileAtomically). Makes the
// folder when it is missing. False, with the reason in `error`, when any step fails; the
// temporary file is then removed. A caller that writes several files into one folder may pass
// flushTheFolder false and call flushFolder once after the last of them: each rename is durable
// from then on.
bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string& error,
                         bool flushTheFolder = true);

using vestrel::flushFolder;

// Whether the file at `path` holds exactly `bytes`, so that writing them would change nothing;
// false when it cannot be read.
bool fileHolds(const std::string& path, const std::string& bytes);

// True for a name that writeFileAtomically gives its temporary files: it ends in ".tmp" and digits.
bool isTemporaryFileName(const std::string& fileName);

// True for what a write of writeFileAtomically cut short by a kill leaves: a regular file itself
// (not a link, wherever it leads) under a temporary name. Anything else at such a name was put
// there by someone else, and writes pass over it.
bool isUnfinishedWrite(const std::filesystem::directory_entry& entry);

// Removes every unfinished write (isUnfinishedWrite) from the folder, not its subfolders. A
// missing folder is no error.
void removeTemporaryFiles(const std::string& folder);
