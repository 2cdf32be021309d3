#ifndef TESTS_SUPPORT_LSPSESSION_H
#define TESTS_SUPPORT_LSPSESSION_H

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// One run of a language server as a client sees it: the bytes given to its
// standard input (the input then closes), and what came out.
struct LspRun {
  int exitStatus = -1;
  std::vector<nlohmann::json> messages;  // what it sent, in order
  std::string unframed;                  // bytes on standard output that were no message
  std::string err;

  // The answer to the request `id`; null JSON when there was none.
  nlohmann::json answerTo(int id) const;
  // The last diagnostics published for `uri`; null JSON when none were.
  nlohmann::json diagnosticsOf(const std::string& uri) const;
};

std::string frame(const nlohmann::json& message);

// The messages a client sends, as tests write them.
std::string uriOf(const std::filesystem::path& path);
nlohmann::json request(int id, const std::string& method,
                       nlohmann::json params = nlohmann::json::object());
nlohmann::json notification(const std::string& method,
                            nlohmann::json params = nlohmann::json::object());
nlohmann::json opening(const std::filesystem::path& path, const std::string& text, int version = 1);
// Not a message: in a session, the rest of the input waits until the server
// has sent, after the input before, a message of `method` whose JSON text
// holds `containing`. A client that types waits so between its edits: an
// edit that comes while the last one's check runs makes that check's
// diagnostics out of date, and they are not sent.
nlohmann::json awaiting(const std::string& method, const std::string& containing = "");
// The same until the server has indexed the workspace's files.
nlohmann::json awaitingIndex();
// Parameters of a request at a place of a file.
nlohmann::json at(const std::filesystem::path& path, int line, int character);

// Runs `program` with `arguments`, its input `input`. `awaited`, when
// given, is called with the number of each awaited message (1 for the first)
// once it came, before the input after it is written: a test changes files
// on the disk there, as a build does while the editor is open.
LspRun runLanguageServer(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& input,
                         const std::function<void(std::size_t awaited)>& awaited = {});

// The messages of a session that starts (initialize, with `capabilities`
// and the workspace's folder `rootUri` when not empty), sends `messages` and
// ends (shutdown, exit). Requests' ids are theirs; the session's own use
// 1000 and 1001.
std::string sessionOf(const std::vector<nlohmann::json>& messages,
                      const nlohmann::json& capabilities = nlohmann::json::object(),
                      const std::string& rootUri = "");

#endif
