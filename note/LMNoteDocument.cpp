#include "LMNoteDocument.h"

#include <string>

#include "KRTBoxFlowDiagram.h"

namespace {

// Runs a read through the JSON module's own checks and puts the path of the
// value in front of any complaint.
template <class Read>
decltype(auto) At(const std::string& APath, Read&& ARead) {
  try {
    return ARead();
  } catch (const EKRTJsonError& e) {
    throw EKRTJsonError(APath + ": " + e.what());
  }
}

void ValidateSheet(const TKRTJsonValue& ASheet, const std::string& APath) {
  At(APath, [&]() -> decltype(auto) { return ASheet.AsObject(); });
  At(APath + ".caption", [&]() -> decltype(auto) { return ASheet.Get("caption").AsString(); });
  const std::string diagramPath = APath + ".diagram";
  const TKRTJsonValue& diagram =
      At(diagramPath, [&]() -> decltype(auto) { return ASheet.Get("diagram"); });
  TKRTBoxFlowDiagram::ValidateJSON(diagram, diagramPath);
}

}  // namespace

void ValidateNoteDocument(const TKRTJsonValue& ADocument) {
  if (ADocument.Type() != TKRTJsonType::Object) {
    throw EKRTJsonError("The note is not a JSON object.");
  }
  const std::int32_t selectIndex =
      At("selectIndex", [&] { return ADocument.Get("selectIndex").AsInt32(); });
  if (const TKRTJsonValue* drawStart = ADocument.Find("drawStartIndex")) {
    At("drawStartIndex", [&] { return drawStart->AsInt32(); });
  }
  const auto& sheets =
      At("sheets", [&]() -> decltype(auto) { return ADocument.Get("sheets").AsArray(); });
  if (sheets.empty()) throw EKRTJsonError("sheets: the note has no sheet");
  if (selectIndex < 0 || static_cast<std::size_t>(selectIndex) >= sheets.size()) {
    throw EKRTJsonError("selectIndex: " + std::to_string(selectIndex) +
                        " names no sheet (the note has " + std::to_string(sheets.size()) +
                        ")");
  }
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    ValidateSheet(sheets[i], "sheets[" + std::to_string(i) + "]");
  }
}
