/*
 * Writes a font as a JSON object and reads one back. Both functions spell the same member names
 * and pair the same colour conversions, so a change to one needs the matching change in the other.
 */
#include "KRTFontJson.h"

TKRTJsonValue FontToJSON(const TKRTFont& AFont) {
  TKRTJsonValue o = TKRTJsonValue::NewObject();
  o.Add("name", AFont.Name)
      .Add("size", AFont.Size)
      .Add("charSet", int(AFont.CharSet))
      .Add("color", ColorToInt32(AFont.Color))
      .Add("bold", AFont.Bold)
      .Add("italic", AFont.Italic)
      .Add("strikeOut", AFont.StrikeOut)
      .Add("underline", AFont.Underline);
  return o;
}

void JSONToFont(const TKRTJsonValue& AObject, TKRTFont& AFont, std::string_view APath) {
  const auto flag = [&](std::string_view name) {
    return RequireJson(AObject, name, TKRTJsonType::Boolean, APath).AsBoolean();
  };
  // All reading goes into a copy, so a throw at a late member cannot leave AFont half changed.
  TKRTFont f = AFont;
  f.Name = RequireJson(AObject, "name", TKRTJsonType::String, APath).AsString();
  f.Size = RequireJsonInt32(AObject, "size", APath);
  // Only the low eight bits are kept, without an error: 384 reads as 128.
  f.CharSet = static_cast<std::uint8_t>(
      RequireJson(AObject, "charSet", TKRTJsonType::Integer, APath).AsInteger() & 0xFF);
  f.Color = Int32ToColor(RequireJsonInt32(AObject, "color", APath));
  f.Bold = flag("bold");
  f.Italic = flag("italic");
  f.StrikeOut = flag("strikeOut");
  f.Underline = flag("underline");
  AFont = f;
}
