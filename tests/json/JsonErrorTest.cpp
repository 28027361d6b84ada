#include <gtest/gtest.h>

#include <string>

#include "KRTJson.h"

namespace {

struct TErrorCase {
  std::string Text;
  std::string Message;
};

const TErrorCase kErrorCases[] = {
    {"", "JSON error at byte 0: expected a value, found the end of the text"},
    {" \r\n\t", "JSON error at byte 4: expected a value, found the end of the text"},
    // A byte-order mark is skipped only once, and only at the very start.
    {"\xEF\xBB\xBF", "JSON error at byte 3: expected a value, found the end of the text"},
    {"\xEF\xBB\xBF\xEF\xBB\xBF" "1", "JSON error at byte 3: expected a value"},
    {" \xEF\xBB\xBF" "1", "JSON error at byte 1: expected a value"},
    {"\xEF\xBB", "JSON error at byte 0: expected a value"},
    {"tru", "JSON error at byte 0: expected a value"},
    {"@", "JSON error at byte 0: expected a value"},
    {R"({"a":1 "b":2})", "JSON error at byte 7: expected ',' or '}' in object"},
    {R"({"a":1)", "JSON error at byte 6: expected ',' or '}' in object, found the end of the text"},
    {"[1 2]", "JSON error at byte 3: expected ',' or ']' in array"},
    {"[[1]", "JSON error at byte 4: expected ',' or ']' in array, found the end of the text"},
    {"[1,]", "JSON error at byte 3: expected a value"},
    {"[", "JSON error at byte 1: expected a value, found the end of the text"},
    {"{", "JSON error at byte 1: expected a member name in double quotes, found the end of the text"},
    {"{a:1}", "JSON error at byte 1: expected a member name in double quotes"},
    {R"({"a":1,})", "JSON error at byte 7: expected a member name in double quotes"},
    {R"({"a" 1})", "JSON error at byte 5: expected ':' after the member name"},
    {R"({"a":})", "JSON error at byte 5: expected a value"},
    {R"(["abc)", "JSON error at byte 5: expected '\"' to close the string that starts at byte 1, "
                 "found the end of the text"},
    {R"("\x")", R"(JSON error at byte 2: expected one of " \ / b f n r t u after '\')"},
    {R"("\)", R"(JSON error at byte 2: expected one of " \ / b f n r t u after '\', found the end of the text)"},
    {R"("\u12G4")", R"(JSON error at byte 5: expected a hex digit in \u escape)"},
    {"-", "JSON error at byte 1: expected a digit, found the end of the text"},
    {"-a", "JSON error at byte 1: expected a digit"},
    {"1.", "JSON error at byte 2: expected a digit after '.', found the end of the text"},
    {"1.e5", "JSON error at byte 2: expected a digit after '.'"},
    {"1e+", "JSON error at byte 3: expected a digit in the exponent, found the end of the text"},
    {"1e999", "JSON error at byte 0: number too large"},
    {"[-1e400]", "JSON error at byte 1: number too large"},
    {"123456789e301", "JSON error at byte 0: number too large"},
    {"0.001e400", "JSON error at byte 0: number too large"},
};

TEST(JsonReader, ErrorsSayWhatWasExpectedAndWhere) {
  for (const TErrorCase& c : kErrorCases) {
    SCOPED_TRACE(c.Text);
    try {
      ReadJson(c.Text);
      ADD_FAILURE() << "read without error";
    } catch (const EKRTJsonError& e) {
      EXPECT_EQ(e.what(), c.Message);
    }
  }
}

}  // namespace
