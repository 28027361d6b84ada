#include <gtest/gtest.h>

#include <string>

#include "KRTJson.h"

namespace {

std::string Nested(const std::string& open, const std::string& innermost, const std::string& close,
                   int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += open;
  text += innermost;
  for (int i = 0; i < depth; ++i) text += close;
  return text;
}

// A chain of diagram nodes, each the only child of the one before.
TKRTJsonValue NodeChain(int depth) {
  TKRTJsonValue node;
  for (int i = depth; i > 0; --i) {
    TKRTJsonValue shapes = TKRTJsonValue::NewArray();
    if (i < depth) shapes.Append(std::move(node));
    node = TKRTJsonValue::NewObject();
    node.Add("caption", std::to_string(i)).Add("shapes", std::move(shapes));
  }
  return node;
}

TEST(JsonDepth, DeepTextsReadWriteAndFree) {
  struct TCase {
    const char* Name;
    std::string Text;
  } cases[] = {
      {"arrays 20000", Nested("[", "", "]", 20000)},
      {"objects 20000", Nested(R"({ "a" : )", "{}", " }", 20000)},
      {"mixed 20100", Nested(R"({ "shapes" : [)", "True", "] }", 10050)},
      {"arrays 300000", Nested("[", "1", "]", 300000)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TKRTJsonValue v = ReadJson(c.Text);
    EXPECT_EQ(WriteJson(v), c.Text);
    EXPECT_EQ(ReadJson(WriteJson(v)), v);
  }
}

TEST(JsonDepth, DeepTreeBuiltInCodeWritesAndReadsBack) {
  const int depth = 10000;
  const TKRTJsonValue tree = NodeChain(depth);
  const std::string text = WriteJson(tree);
  EXPECT_EQ(text.rfind(R"({ "caption" : "1", "shapes" : [{ "caption" : "2", )", 0), 0u);
  EXPECT_NE(text.find(R"({ "caption" : "10000", "shapes" : [] })"), std::string::npos);
  EXPECT_EQ(ReadJson(text), tree);
}

TEST(JsonDepth, UnclosedDeepTextFailsCleanly) {
  try {
    ReadJson(std::string(100000, '['));
    ADD_FAILURE() << "read without error";
  } catch (const EKRTJsonError& e) {
    EXPECT_STREQ(e.what(), "JSON の誤り (100000 バイト目): 値が必要です (テキストの終わり)");
  }
}

}  // namespace
