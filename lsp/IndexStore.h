#ifndef LSP_INDEXSTORE_H
#define LSP_INDEXSTORE_H

#include <functional>
#include <string>

#include "lsp/IndexTables.h"

// The index of a workspace's folder kept on disk between sessions, so that
// a second start reads it and checks only the files whose content changed.
//
// It is a file of its own format: a header that names the format's
// version, the server's version and the tree it is of (the folder's path,
// device and inode, which a copy or a new clone does not keep), then the
// size and digest of the rest, the tables. Whatever does not read whole
// and right in every count and reference is not taken: a file cut short,
// of another version or another tree, or changed by anything but the
// server, is ignored and made again. Each record the file gives is still
// taken only as long as the files it read hold the same content.
namespace IndexStore {

// Where the index of `folder` is kept: FOLDER/.cache/mcgen-lsp/index, or,
// where that folder cannot be made or written (or is a symbolic link, or
// not the user's), CACHE/mcgen-lsp/DIGEST/index, CACHE being
// $XDG_CACHE_HOME or else ~/.cache and DIGEST that of the folder's path;
// empty where neither can be written, with why in `problem`.
std::string locationFor(const std::string& folder, std::string& problem);

// The file's text, of the roots of `tables` for which `keep` is true and
// what their records refer to.
std::string write(const IndexTables& tables, const std::string& folder, const std::string& version,
                  const std::function<bool(const std::string& root)>& keep);
// Takes the roots of a file's text into `tables` (which may hold others),
// unless it is not of this format, version and tree, or not whole: false
// then, and `tables` is as it was.
bool read(const std::string& text, const std::string& folder, const std::string& version,
          IndexTables& tables);

// Writes `text` to `path` in one step: to a new file beside it, then
// renamed over it. False, with why in `problem`, when it could not.
bool save(const std::string& path, const std::string& text, std::string& problem);
// The text of the file at `path` (a symbolic link is not followed); empty
// for none.
std::string load(const std::string& path);

}  // namespace IndexStore

#endif
