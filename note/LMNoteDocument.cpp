/*
 * Walks a parsed note from the top down and throws at the first fault, so that LoadDocument can
 * take the members it needs without checking them again.
 */
#include "LMNoteDocument.h"

#include <string>

#include "KRTBoxFlowDiagram.h"

void ValidateNoteDocument(const TKRTJsonValue& ADocument) {
  ExpectJson(ADocument, TKRTJsonType::Object, "");
  const std::int32_t selectIndex = RequireJsonInt32(ADocument, "selectIndex", "");
  // May be missing, in which case loading uses 0. When present it is read once more for the 32-bit
  // range, and the value is dropped.
  if (OptionalJson(ADocument, "drawStartIndex", TKRTJsonType::Integer, "")) {
    RequireJsonInt32(ADocument, "drawStartIndex", "");
  }
  const auto& sheets = RequireJson(ADocument, "sheets", TKRTJsonType::Array, "").AsArray();
  // Never written: a note has at least one sheet and one of them is selected.
  if (sheets.empty()) throw EKRTJsonError("JSON の配列 \"sheets\" にシートがありません");
  // With three sheets 0 to 2 pass and 3 throws.
  if (selectIndex < 0 || static_cast<std::size_t>(selectIndex) >= sheets.size()) {
    throw EKRTJsonError("JSON のメンバー \"selectIndex\" は " + std::to_string(selectIndex) +
                        " ですが、シートは 0 から " + std::to_string(sheets.size() - 1) + " までです");
  }
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const std::string path = JsonElementPath("sheets", i);
    RequireJson(sheets[i], "caption", TKRTJsonType::String, path);
    const TKRTJsonValue& diagram = RequireJson(sheets[i], "diagram", TKRTJsonType::Object, path);
    TKRTBoxFlowDiagram::ValidateJSON(diagram, JsonMemberPath(path, "diagram"));
  }
}
