// The generators tell which model object each stretch of a header comes
// from, and the header's text is the same whether they tell it or not.
#include <gtest/gtest.h>

#include <ios>
#include <string>
#include <vector>

#include "Golden.h"
#include "emit/TextOrigins.h"
#include "generators/HeaderKinds.h"
#include "generators/UmbrellaContents.h"
#include "language/Workspace.h"
#include "language/checks/LoadedModel.h"
#include "language/sources/DiskSources.h"
#include "mcgen/HeaderRendering.h"

namespace {

// Every part as it opens and closes, checked to nest.
class CheckedOrigins final : public TextOrigins {
 public:
  struct Span {
    const void* part;
    std::streamoff begin, end;
  };
  void open(const void* part, std::streamoff at) override {
    EXPECT_GE(at, opened.empty() ? 0 : opened.back().begin);
    opened.push_back({part, at, -1});
  }
  void close(std::streamoff at) override {
    ASSERT_FALSE(opened.empty());
    Span span = opened.back();
    opened.pop_back();
    EXPECT_GE(at, span.begin);
    span.end = at;
    closed.push_back(span);
  }

  std::vector<Span> opened, closed;
};

// Every header of the model at `path`, rendered without origins and with.
void checkOriginsOf(const std::string& path, bool docComments) {
  DiskSources disk;
  Workspace workspace(disk, generatedCode(), {}, {}, 0, HeaderChoice{"all.h", {}});
  ModelCheck& check = workspace.check({dataPath(path)});
  ASSERT_TRUE(check.succeeded());
  LoadedModel loaded(check.model, check.resolution);
  const UmbrellaContents umbrella = umbrellaContentsOf(
      check.model, check.resolution.headers, [](const ComponentDecl&) { return true; });
  for (const HeaderName& header : check.resolution.headers) {
    SCOPED_TRACE(header.fileName);
    std::string plain, told;
    renderHeader(header, loaded, plain, RenderOptions{&umbrella, docComments});
    CheckedOrigins origins;
    renderHeader(header, loaded, told, RenderOptions{&umbrella, docComments, nullptr, &origins});
    EXPECT_EQ(plain, told);
    EXPECT_TRUE(origins.opened.empty());
    if (header.kind == umbrellaHeaderKind()) {
      EXPECT_TRUE(origins.closed.empty());
      continue;
    }
    // The header's own declaration spans all of it, and closes last.
    ASSERT_FALSE(origins.closed.empty());
    EXPECT_EQ(0, origins.closed.back().begin);
    EXPECT_EQ(static_cast<std::streamoff>(told.size()), origins.closed.back().end);
    for (const CheckedOrigins::Span& span : origins.closed) {
      EXPECT_LE(span.end, static_cast<std::streamoff>(told.size()));
    }
  }
}

TEST(TextOrigins, HeadersAreTheSameWithOriginsToldAndEachHeaderIsOnePart) {
  const std::vector<std::string> models = {
      "models/cpp_types.mc", "models/escaping.mc",   "models/example.mc",
      "models/order.mc",     "models/types_decl.mc", "doc_comments/documented.mc",
      "../../examples/thermostat/thermostat.mc"};
  for (const std::string& path : models) {
    for (const bool docComments : {false, true}) {
      SCOPED_TRACE(path + (docComments ? " with doc comments" : ""));
      checkOriginsOf(path, docComments);
    }
  }
}

}  // namespace
