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

void JSONToFont(const TKRTJsonValue& AObject, TKRTFont& AFont) {
  TKRTFont f = AFont;
  f.Name = AObject.Get("name").AsString();
  f.Size = AObject.Get("size").AsInt32();
  f.CharSet = static_cast<std::uint8_t>(AObject.Get("charSet").AsInteger() & 0xFF);
  f.Color = Int32ToColor(AObject.Get("color").AsInt32());
  f.Bold = AObject.Get("bold").AsBoolean();
  f.Italic = AObject.Get("italic").AsBoolean();
  f.StrikeOut = AObject.Get("strikeOut").AsBoolean();
  f.Underline = AObject.Get("underline").AsBoolean();
  AFont = f;
}
