// The fuzz target of the language server: the input is what a client
// writes to the server's standard input, framed messages or not, and goes
// through the same framing and the same server as mcgen-lsp's, with open
// documents in memory and no disk below them. What the server sends is
// held to the protocol: JSON objects of JSON-RPC 2.0, each answer to a
// request that has its id. A broken promise aborts, which the fuzzer
// reports as a crash.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lsp/Framing.h"
#include "lsp/LanguageServer.h"

namespace {

void require(bool holds, const char* promise, const std::string& detail = "") {
  if (holds) return;
  std::fprintf(stderr, "broken promise: %s\n%s\n", promise, detail.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t read = 0;
  FrameReader reader([&](char* buffer, std::size_t room) -> long {
    // In small pieces, so that messages also arrive split.
    const std::size_t take = std::min({room, input.size() - read, std::size_t{97}});
    std::copy_n(input.data() + read, take, buffer);
    read += take;
    return static_cast<long>(take);
  });
  std::set<std::string> ids;  // of the requests received, as JSON text
  const auto check = [&](const std::string& sent) {
    nlohmann::json message;
    try {
      message = nlohmann::json::parse(sent);
    } catch (const nlohmann::json::exception&) {
      require(false, "every message sent is JSON", sent);
    }
    require(message.is_object() && message.value("jsonrpc", "") == "2.0",
            "every message sent is of JSON-RPC 2.0", sent);
    if (message.contains("method")) return;
    require(message.contains("id") && (message.contains("result") != message.contains("error")),
            "an answer has an id and either a result or an error", sent);
    require(message["id"].is_null() || ids.count(message["id"].dump()),
            "an answer answers a request", sent);
  };
  ServerOptions options;
  options.version = "fuzz";
  LanguageServer server(options, check);
  std::string message, problem;
  while (!server.exited()) {
    const FrameReader::Outcome outcome = reader.next(message, problem);
    if (outcome == FrameReader::Outcome::End) break;
    if (outcome != FrameReader::Outcome::Message) {
      server.receiveUnreadable(problem);
      continue;
    }
    try {
      const nlohmann::json parsed = nlohmann::json::parse(message);
      if (parsed.is_object() && parsed.contains("id")) ids.insert(parsed["id"].dump());
    } catch (const nlohmann::json::exception&) {
    }
    server.receive(message);
    while (server.hasPendingWork()) server.doPendingWork();
  }
  return 0;
}
