// The fuzz target of the language server: the input is what a client
// writes to the server's standard input, framed messages or not, and goes
// through the same framing and the same server as mcgen-lsp's, with open
// documents in memory and no disk below them. What the server sends is
// held to the protocol: JSON objects of JSON-RPC 2.0, each answer to a
// request that has its id. A broken promise aborts, which the fuzzer
// reports as a crash.
//
// Two escapes in the input draw what a short input cannot hold: bytes
// 0xFF 0xFE K C stand for the byte C (K + 1) * 256 times (JSON nested tens
// of thousands deep, a megabyte of blanks after a bad header in sixteen of
// them), and 0xFF 0xFD CONTENT 0xFF 0xFC for CONTENT framed with its right
// Content-Length, so that such a message is still one frame. What they
// make is a mebibyte at most, so that the fuzzer keeps its pace.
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

// What the expanded input may come to at most, so that a run stays short.
constexpr std::size_t MOST_EXPANDED = std::size_t{1} << 20;

// The input with its escapes taken (see above); a frame's escapes inside
// it too.
std::string expanded(std::string_view input, std::size_t& at, bool inFrame) {
  std::string out;
  while (at < input.size() && out.size() < MOST_EXPANDED) {
    if (input.compare(at, 2, "\xFF\xFE") == 0 && at + 3 < input.size()) {
      const std::size_t count = (static_cast<unsigned char>(input[at + 2]) + std::size_t{1}) * 512;
      out.append(std::min(count, MOST_EXPANDED - out.size()), input[at + 3]);
      at += 4;
    } else if (input.compare(at, 2, "\xFF\xFD") == 0 && !inFrame) {
      at += 2;
      const std::string content = expanded(input, at, true);
      out += frameHeader(content.size()) + content;
    } else if (input.compare(at, 2, "\xFF\xFC") == 0 && inFrame) {
      at += 2;
      break;
    } else {
      out += input[at++];
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t from = 0;
  const std::string whole =
      expanded(std::string_view(reinterpret_cast<const char*>(data), size), from, false);
  const std::string_view input(whole);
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
      // An id is a number or a string (one nested a million deep would
      // overflow the stack of dump()); the server answers another as null.
      // Only the message's own members are kept, so that deep nesting
      // costs no tree of values here.
      const nlohmann::json parsed = nlohmann::json::parse(
          message, [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) { return depth <= 1; });
      if (parsed.is_object() && parsed.contains("id") &&
          (parsed["id"].is_string() || parsed["id"].is_number())) {
        ids.insert(parsed["id"].dump());
      }
    } catch (const nlohmann::json::exception&) {
    }
    server.receive(message);
    while (server.hasPendingWork()) server.doPendingWork();
  }
  return 0;
}
