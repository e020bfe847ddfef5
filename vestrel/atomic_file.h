#pragma once
#include <string>

namespace vestrel {

// How many temporary names beside one path a write tries before it gives up: the first of them
// that nothing stands at is used.
constexpr int kMostTemporaryNames = 1000;

// Replaces the file at `path` with `bytes` so that, whatever moment the program is killed or the
// power fails, the path holds either the previous complete file or the new complete one: the
// bytes go to a new file beside it at the first free temporary name ("<path>.tmp0", "<path>.tmp1"
// and on; a name where anything already stands, even a FIFO or a link, is passed over and left as
// it is), which is flushed to disk, renamed into place and its folder flushed after the rename.
// The folder must exist. When the first kMostTemporaryNames names are all taken the write fails.
// False, with the reason in `error`, when any step fails; the temporary file is then removed and
// the file at `path` is as it was. A caller that writes several files into one folder may pass
// flushTheFolder false and call flushFolder once after the last of them: each rename is durable
// from then on.
bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string& error,
                         bool flushTheFolder = true);

// Makes the renames inside the folder durable; false, with the reason in `error`, when it cannot.
bool flushFolder(const std::string& folder, std::string& error);

}  // namespace vestrel
