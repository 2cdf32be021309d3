#ifndef LSP_URIS_H
#define LSP_URIS_H

#include <optional>
#include <string>

// The path of a "file:" URI, lexically normal; none for a URI of any other
// scheme, a host other than none or "localhost", an escape that is not one
// ("%zz"), or a control character in the path, raw or escaped ("%00",
// "%0A", "%7F").
std::optional<std::string> pathOfUri(const std::string& uri);
// The "file:" URI of an absolute path, escaped as editors escape it.
std::string uriOfPath(const std::string& path);

#endif
