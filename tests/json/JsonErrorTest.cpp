/*
 * Pins the exact message for each kind of faulty JSON text. One test runs through a table of
 * texts, reads each, and compares the whole message of the EKRTJsonError it must throw. Positions
 * count bytes from 0, and a fault met at the end of the text has a note saying so added to the
 * message.
 */
#include <gtest/gtest.h>

#include <string>

#include "KRTJson.h"

namespace {

struct TErrorCase {
  std::string Text;
  std::string Message;
};

// The position is where the expected thing is missing, after any blanks: in {"a":1 "b":2} that is
// the quote at byte 7. A bad escape points at the wrong character itself, as with the G at byte 5.
// A number too large is reported at its first byte and judged by its value, not its exponent:
// 123456789e301 is about 1.2e309, beyond a double.
const TErrorCase kErrorCases[] = {
    {"", "JSON の誤り (0 バイト目): 値が必要です (テキストの終わり)"},
    {" \r\n\t", "JSON の誤り (4 バイト目): 値が必要です (テキストの終わり)"},
    // A byte-order mark is skipped only once, and only at the very start.
    {"\xEF\xBB\xBF", "JSON の誤り (3 バイト目): 値が必要です (テキストの終わり)"},
    {"\xEF\xBB\xBF\xEF\xBB\xBF" "1", "JSON の誤り (3 バイト目): 値が必要です"},
    {" \xEF\xBB\xBF" "1", "JSON の誤り (1 バイト目): 値が必要です"},
    {"\xEF\xBB", "JSON の誤り (0 バイト目): 値が必要です"},
    {"tru", "JSON の誤り (0 バイト目): 値が必要です"},
    {"@", "JSON の誤り (0 バイト目): 値が必要です"},
    {R"({"a":1 "b":2})", "JSON の誤り (7 バイト目): オブジェクトには ',' か '}' が必要です"},
    {R"({"a":1)", "JSON の誤り (6 バイト目): オブジェクトには ',' か '}' が必要です (テキストの終わり)"},
    {"[1 2]", "JSON の誤り (3 バイト目): 配列には ',' か ']' が必要です"},
    {"[[1]", "JSON の誤り (4 バイト目): 配列には ',' か ']' が必要です (テキストの終わり)"},
    {"[1,]", "JSON の誤り (3 バイト目): 値が必要です"},
    {"[", "JSON の誤り (1 バイト目): 値が必要です (テキストの終わり)"},
    {"{", "JSON の誤り (1 バイト目): ダブルクォートで囲んだメンバー名が必要です (テキストの終わり)"},
    {"{a:1}", "JSON の誤り (1 バイト目): ダブルクォートで囲んだメンバー名が必要です"},
    {R"({"a":1,})", "JSON の誤り (7 バイト目): ダブルクォートで囲んだメンバー名が必要です"},
    {R"({"a" 1})", "JSON の誤り (5 バイト目): メンバー名の後に ':' が必要です"},
    {R"({"a":})", "JSON の誤り (5 バイト目): 値が必要です"},
    {R"(["abc)", "JSON の誤り (5 バイト目): 1 バイト目から始まる文字列を閉じる '\"' が必要です "
                 "(テキストの終わり)"},
    {R"("\x")", R"(JSON の誤り (2 バイト目): '\' の後には " \ / b f n r t u のどれかが必要です)"},
    {R"("\)", R"(JSON の誤り (2 バイト目): '\' の後には " \ / b f n r t u のどれかが必要です (テキストの終わり))"},
    {R"("\u12G4")", R"(JSON の誤り (5 バイト目): \u エスケープには 16 進数字が必要です)"},
    {"-", "JSON の誤り (1 バイト目): 数字が必要です (テキストの終わり)"},
    {"-a", "JSON の誤り (1 バイト目): 数字が必要です"},
    {"1.", "JSON の誤り (2 バイト目): '.' の後に数字が必要です (テキストの終わり)"},
    {"1.e5", "JSON の誤り (2 バイト目): '.' の後に数字が必要です"},
    {"1e+", "JSON の誤り (3 バイト目): 指数に数字が必要です (テキストの終わり)"},
    {"1e999", "JSON の誤り (0 バイト目): 数が大きすぎます"},
    {"[-1e400]", "JSON の誤り (1 バイト目): 数が大きすぎます"},
    {"123456789e301", "JSON の誤り (0 バイト目): 数が大きすぎます"},
    {"0.001e400", "JSON の誤り (0 バイト目): 数が大きすぎます"},
};

TEST(JsonReader, ErrorsSayWhatWasExpectedAndWhere) {
  for (const TErrorCase& c : kErrorCases) {
    SCOPED_TRACE(c.Text);
    try {
      ReadJson(c.Text);
      ADD_FAILURE() << "read without error";
    } catch (const EKRTJsonError& e) {
      // Message is a std::string, so this compares the characters and not two pointers.
      EXPECT_EQ(e.what(), c.Message);
    }
  }
}

}  // namespace
