/*
 * Implements ownership, typed access and comparison of JSON values, and the helpers that fetch
 * members and name their path in errors. Destruction and equality walk nested containers with a
 * vector of pending work instead of the call stack. Typed access ends in As and the path-aware
 * checks in ExpectJson and OptionalJson, which all report a mismatch through ThrowWrongType.
 * RequireJson builds on OptionalJson, and RequireJsonInt32 on RequireJson.
 */
#include "KRTJson.h"

#include <limits>
#include <utility>

namespace {

const char* TypeName(TKRTJsonType t) {
  switch (t) {
    case TKRTJsonType::Null: return "null";
    case TKRTJsonType::Boolean: return "真偽値";
    case TKRTJsonType::Integer: return "整数";
    case TKRTJsonType::Float: return "浮動小数点数";
    case TKRTJsonType::String: return "文字列";
    case TKRTJsonType::Array: return "配列";
    case TKRTJsonType::Object: return "オブジェクト";
  }
  return "?";
}

// " \"path\"" to name a value in a message, nothing for the document itself.
std::string Quoted(std::string_view path) {
  return path.empty() ? std::string() : " \"" + std::string(path) + "\"";
}

[[noreturn]] void ThrowWrongType(TKRTJsonType wanted, TKRTJsonType found,
                                 std::string_view path = {}) {
  throw EKRTJsonError("JSON の値" + Quoted(path) + (path.empty() ? "" : " ") + "は" + TypeName(found) + "ですが、" +
                      TypeName(wanted) + "が必要です");
}

// V is deduced with its constness, so one template serves both the const and the mutable
// accessors. The cast in the error path relies on the variant's alternatives standing in the
// enum's order.
template <class T, class V>
auto& As(V& data, TKRTJsonType wanted) {
  if (auto* p = std::get_if<T>(&data)) return *p;
  ThrowWrongType(wanted, static_cast<TKRTJsonType>(data.index()));
}

// Moves the nested containers of v onto the pending stack and drops the rest,
// so that the destructor of v itself has nothing left to recurse into.
void TakeChildren(TKRTJsonValue& v, std::vector<TKRTJsonValue>& pending) {
  auto keep = [&pending](TKRTJsonValue& child) {
    const TKRTJsonType t = child.Type();
    // Scalars and strings stay behind, as destroying them goes no deeper. Moving a container out
    // leaves null in its place.
    if (t == TKRTJsonType::Array || t == TKRTJsonType::Object) pending.push_back(std::move(child));
  };
  if (v.Type() == TKRTJsonType::Array) {
    for (TKRTJsonValue& item : v.AsArray()) keep(item);
    // The elements cleared here are null or scalars by now, so their destructors return at once.
    v.AsArray().clear();
  } else if (v.Type() == TKRTJsonType::Object) {
    for (TKRTJsonMember& m : v.AsObject()) keep(m.Value);
    v.AsObject().clear();
  }
}

// Compares everything but the children of containers; pushes the pairs of
// children that are still to be compared.
bool ShallowEqual(const TKRTJsonValue& a, const TKRTJsonValue& b,
                  std::vector<std::pair<const TKRTJsonValue*, const TKRTJsonValue*>>& pending) {
  // Types must match exactly: the integer 1 and the float 1.0 are unequal.
  if (a.Type() != b.Type()) return false;
  switch (a.Type()) {
    case TKRTJsonType::Null: return true;
    case TKRTJsonType::Boolean: return a.AsBoolean() == b.AsBoolean();
    case TKRTJsonType::Integer: return a.AsInteger() == b.AsInteger();
    // By floating-point rules a NaN equals nothing, so a value containing one is not even equal to
    // itself.
    case TKRTJsonType::Float: return a.AsFloat() == b.AsFloat();
    case TKRTJsonType::String: return a.AsString() == b.AsString();
    case TKRTJsonType::Array: {
      const auto& x = a.AsArray();
      const auto& y = b.AsArray();
      // Equal sizes are settled first, since the loop indexes y by the length of x.
      if (x.size() != y.size()) return false;
      for (std::size_t i = 0; i < x.size(); ++i) pending.emplace_back(&x[i], &y[i]);
      return true;
    }
    case TKRTJsonType::Object: {
      const auto& x = a.AsObject();
      const auto& y = b.AsObject();
      if (x.size() != y.size()) return false;
      for (std::size_t i = 0; i < x.size(); ++i) {
        if (x[i].Name != y[i].Name) return false;
        pending.emplace_back(&x[i].Value, &y[i].Value);
      }
      return true;
    }
  }
  return false;
}

}  // namespace

TKRTJsonValue::TKRTJsonValue(TKRTJsonValue&& o) noexcept : FData(std::move(o.FData)) {
  // A moved-from variant keeps its alternative, so without this the source would still report its
  // old type.
  o.FData = nullptr;
}

TKRTJsonValue& TKRTJsonValue::operator=(TKRTJsonValue&& o) noexcept {
  // Taking o first keeps this right when o lives inside this value.
  TKRTJsonValue taken(std::move(o));
  // On self-assignment taken holds the contents and this value is null, so the swap puts them
  // back.
  std::swap(FData, taken.FData);
  return *this;  // taken now holds the old contents and frees them
}

TKRTJsonValue::~TKRTJsonValue() {
  // Scalars leave before the work vector is made.
  if (Type() != TKRTJsonType::Array && Type() != TKRTJsonType::Object) return;
  std::vector<TKRTJsonValue> pending;
  TakeChildren(*this, pending);
  while (!pending.empty()) {
    // Taken out before the pop, because TakeChildren may grow pending and move its elements. For
    // [[[]]] the outer array queues [[]], which queues [], which queues nothing; each v dies
    // empty, so destructors nest only a step deep.
    TKRTJsonValue v = std::move(pending.back());
    pending.pop_back();
    TakeChildren(v, pending);
  }
}

bool TKRTJsonValue::AsBoolean() const { return As<bool>(FData, TKRTJsonType::Boolean); }

std::int64_t TKRTJsonValue::AsInteger() const {
  return As<std::int64_t>(FData, TKRTJsonType::Integer);
}

std::int32_t TKRTJsonValue::AsInt32() const {
  const std::int64_t v = AsInteger();
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    throw EKRTJsonError("JSON の整数 " + std::to_string(v) + " は 32 ビットに収まりません");
  return static_cast<std::int32_t>(v);
}

double TKRTJsonValue::AsFloat() const {
  // Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
  if (const auto* i = std::get_if<std::int64_t>(&FData)) return static_cast<double>(*i);
  return As<double>(FData, TKRTJsonType::Float);
}

const std::string& TKRTJsonValue::AsString() const {
  return As<std::string>(FData, TKRTJsonType::String);
}

const TKRTJsonValue::TArray& TKRTJsonValue::AsArray() const {
  return As<TArray>(FData, TKRTJsonType::Array);
}

TKRTJsonValue::TArray& TKRTJsonValue::AsArray() { return As<TArray>(FData, TKRTJsonType::Array); }

const TKRTJsonValue::TObject& TKRTJsonValue::AsObject() const {
  return As<TObject>(FData, TKRTJsonType::Object);
}

TKRTJsonValue::TObject& TKRTJsonValue::AsObject() {
  return As<TObject>(FData, TKRTJsonType::Object);
}

TKRTJsonValue& TKRTJsonValue::Append(TKRTJsonValue v) {
  // Growing the vector can move its elements, so references to earlier ones must not be kept
  // across calls.
  AsArray().push_back(std::move(v));
  return *this;
}

TKRTJsonValue& TKRTJsonValue::Add(std::string name, TKRTJsonValue v) {
  // After adding "a" twice, both members are stored and compared, but Find answers only the first.
  AsObject().push_back({std::move(name), std::move(v)});
  return *this;
}

const TKRTJsonValue* TKRTJsonValue::Find(std::string_view name) const {
  // A linear scan, so each lookup costs time in proportion to the members before the match.
  if (const auto* members = std::get_if<TObject>(&FData))
    for (const TKRTJsonMember& m : *members)
      if (m.Name == name) return &m.Value;
  return nullptr;
}

TKRTJsonValue* TKRTJsonValue::Find(std::string_view name) {
  // as_const selects the const overload; without it this would call itself forever. Casting the
  // result back is sound because this object is not const.
  return const_cast<TKRTJsonValue*>(std::as_const(*this).Find(name));
}

const TKRTJsonValue& TKRTJsonValue::Get(std::string_view name) const {
  AsObject();  // a value of another type says so
  if (const TKRTJsonValue* v = Find(name)) return *v;
  throw EKRTJsonError("JSON のメンバー \"" + std::string(name) + "\" がありません");
}

bool operator==(const TKRTJsonValue& a, const TKRTJsonValue& b) {
  std::vector<std::pair<const TKRTJsonValue*, const TKRTJsonValue*>> pending{{&a, &b}};
  while (!pending.empty()) {
    // The pair is copied, since the pop and later pushes would invalidate a reference into
    // pending. The order of visits does not matter, as one difference settles the answer.
    const auto [x, y] = pending.back();
    pending.pop_back();
    if (!ShallowEqual(*x, *y, pending)) return false;
  }
  return true;
}

std::string JsonMemberPath(std::string_view APath, std::string_view AName) {
  std::string path(APath);
  // No dot at the top level: "" and "size" give "size", while "font" and "size" give "font.size".
  if (!path.empty()) path += '.';
  path += AName;
  return path;
}

std::string JsonElementPath(std::string_view APath, std::size_t AIndex) {
  return std::string(APath) + "[" + std::to_string(AIndex) + "]";
}

const TKRTJsonValue& ExpectJson(const TKRTJsonValue& AValue, TKRTJsonType AType,
                                std::string_view APath) {
  // The match is exact: unlike AsFloat, asking for Float here refuses an integer.
  if (AValue.Type() != AType) ThrowWrongType(AType, AValue.Type(), APath);
  return AValue;
}

const TKRTJsonValue* OptionalJson(const TKRTJsonValue& AObject, std::string_view AName,
                                  TKRTJsonType AType, std::string_view AObjectPath) {
  // Checking AObject first makes a non-object throw, where Find alone would report the member as
  // absent.
  const TKRTJsonValue* v = ExpectJson(AObject, TKRTJsonType::Object, AObjectPath).Find(AName);
  // A member present as null counts as there, so it throws unless Null was asked for.
  if (v && v->Type() != AType) ThrowWrongType(AType, v->Type(), JsonMemberPath(AObjectPath, AName));
  return v;
}

const TKRTJsonValue& RequireJson(const TKRTJsonValue& AObject, std::string_view AName,
                                 TKRTJsonType AType, std::string_view AObjectPath) {
  if (const TKRTJsonValue* v = OptionalJson(AObject, AName, AType, AObjectPath)) return *v;
  // Reached only when the member is absent, as OptionalJson has already thrown for a wrong type.
  throw EKRTJsonError("JSON のメンバー \"" + JsonMemberPath(AObjectPath, AName) + "\" がありません");
}

std::int32_t RequireJsonInt32(const TKRTJsonValue& AObject, std::string_view AName,
                              std::string_view AObjectPath) {
  const std::int64_t v = RequireJson(AObject, AName, TKRTJsonType::Integer, AObjectPath).AsInteger();
  // Checked in 64 bits before narrowing: 2147483647 passes and 2147483648 throws. Unlike AsInt32,
  // the message also names the member's path.
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    throw EKRTJsonError("JSON の整数 " + std::to_string(v) + " (\"" +
                        JsonMemberPath(AObjectPath, AName) + "\") は 32 ビットに収まりません");
  return static_cast<std::int32_t>(v);
}
