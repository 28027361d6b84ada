// The writer's one-line form. Containers are walked with an explicit stack,
// so the depth of a value costs heap, not call stack.

#include <charconv>
#include <cmath>

#include "KRTJson.h"

namespace {

// A container being written and the index of its next child.
struct TFrame {
  const TKRTJsonValue* Container;
  std::size_t Next;
};

void AppendFloat(std::string& out, double v) {
  if (!std::isfinite(v)) throw EKRTJsonError("JSON には無限大や未定義の数を書けません");
  char buf[32];
  const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;  // shortest text that reads back
  const std::string_view text(buf, end - buf);
  out += text;
  // Keep it a float when read back: "5" would come back as an integer.
  if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

void AppendQuoted(std::string& out, std::string_view bytes) {
  out += '"';
  AppendJsonEscaped(out, bytes);
  out += '"';
}

// Writes a scalar or an empty container whole; opens any other container
// and leaves its children to the caller's loop.
void Open(const TKRTJsonValue& v, std::string& out, std::vector<TFrame>& stack) {
  switch (v.Type()) {
    case TKRTJsonType::Null: out += "null"; return;
    case TKRTJsonType::Boolean: out += v.AsBoolean() ? "True" : "False"; return;
    case TKRTJsonType::Integer: out += std::to_string(v.AsInteger()); return;
    case TKRTJsonType::Float: AppendFloat(out, v.AsFloat()); return;
    case TKRTJsonType::String: AppendQuoted(out, v.AsString()); return;
    case TKRTJsonType::Array:
      if (v.AsArray().empty()) {
        out += "[]";
      } else {
        out += '[';
        stack.push_back({&v, 0});
      }
      return;
    case TKRTJsonType::Object:
      if (v.AsObject().empty()) {
        out += "{}";
      } else {
        out += "{ ";
        stack.push_back({&v, 0});
      }
      return;
  }
}

// The escape the writer puts for the byte, or nullptr for a byte written as it is.
const char* EscapeOf(char c) {
  switch (c) {
    case '\b': return "\\b";
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\f': return "\\f";
    case '\r': return "\\r";
    case '"': return "\\\"";
    case '/': return "\\/";
    case '\\': return "\\\\";
    default: return nullptr;
  }
}

}  // namespace

void AppendJsonEscaped(std::string& out, std::string_view bytes) {
  for (const char c : bytes) {
    if (const char* escape = EscapeOf(c))
      out += escape;
    else
      out += c;
  }
}

std::size_t JsonEscapedSize(std::string_view bytes) {
  std::size_t size = bytes.size();
  for (const char c : bytes)
    if (EscapeOf(c)) ++size;  // every escape is two bytes
  return size;
}

std::string WriteJson(const TKRTJsonValue& value) {
  std::string out;
  std::vector<TFrame> stack;
  Open(value, out, stack);
  while (!stack.empty()) {
    TFrame& top = stack.back();
    const bool isObject = top.Container->Type() == TKRTJsonType::Object;
    const std::size_t count =
        isObject ? top.Container->AsObject().size() : top.Container->AsArray().size();
    if (top.Next == count) {
      out += isObject ? " }" : "]";
      stack.pop_back();
      continue;
    }
    if (top.Next > 0) out += ", ";
    const TKRTJsonValue* child;
    if (isObject) {
      const TKRTJsonMember& m = top.Container->AsObject()[top.Next];
      AppendQuoted(out, m.Name);
      out += " : ";
      child = &m.Value;
    } else {
      child = &top.Container->AsArray()[top.Next];
    }
    ++top.Next;  // before Open, which may grow the stack and move top
    Open(*child, out, stack);
  }
  return out;
}
