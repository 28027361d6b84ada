/*
 * Checks that JSON values nested many thousands of levels deep can be read, written, compared and
 * freed. Nested makes deep texts and NodeChain a deep tree in memory; both go through WriteJson
 * and ReadJson and must come back equal. Written text is compared byte for byte, so the sample
 * texts already use the writer's spacing and its capital True. Faulty texts must fail with the
 * exact byte position, however deep the fault lies.
 */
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
  // Built from the innermost node outwards, so no recursion is needed: with depth 3, node 3 gets
  // an empty shapes array, node 2 takes node 3, and node 1 takes node 2. Moving the node saves
  // copying the whole chain at each level.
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
      // Members after every inner container: the reader must find each outer one again.
      {"siblings after 1000 levels", Nested("[", "0", ", 7]", 1000)},
      {"members after 1000 levels", Nested(R"({ "a" : [)", "0", R"(, 1], "b" : 2 })", 500)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The values die at the end of each turn, so freeing is tested as well. Running out of stack
    // would end the program instead of failing an expectation.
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

TEST(JsonDepth, FaultyDeepTextsFailAtTheirFault) {
  // Positions follow from the lengths: 20000 times the five bytes of {"a": is 100000, and 100000
  // brackets, one digit and 50000 closing brackets put the wrong brace at 150001.
  const std::string deep(100000, '[');
  const struct {
    const char* Name;
    std::string Text;
    const char* Message;
  } cases[] = {
      {"unclosed arrays", deep, "JSON の誤り (100000 バイト目): 値が必要です (テキストの終わり)"},
      {"unclosed objects", Nested(R"({"a":)", "", "", 20000), "JSON の誤り (100000 バイト目): 値が必要です (テキストの終わり)"},
      {"fault innermost", deep + "x", "JSON の誤り (100000 バイト目): 値が必要です"},
      {"fault on the way out", deep + "1" + std::string(50000, ']') + "}",
       "JSON の誤り (150001 バイト目): 配列には ',' か ']' が必要です"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      ReadJson(c.Text);
      ADD_FAILURE() << "read without error";
    } catch (const EKRTJsonError& e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
  }
}

}  // namespace
