#pragma once
// Diagrams to export, set up as a note's view sets them up, and a scratch
// folder for the files.

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <string>

#include "KRTBoxFlowDiagram.h"

class ExportFixture : public ::testing::Test {
 protected:
  ExportFixture() {
    D.SetPaddingLeft(20);
    D.SetPaddingTop(20);
    D.SetPaddingRight(20);
    D.SetPaddingBottom(20);
    D.SetAutoSize(true);
  }

  // A root "開始" with children "step 1" … "step n" in a column.
  void LoadColumn(int n) {
    std::string children;
    for (int i = 1; i <= n; ++i) {
      if (i > 1) children += ",";
      children += R"({"caption":"step )" + std::to_string(i) + R"(","shapes":[]})";
    }
    D.LoadFromJSONText(R"({"rootShapes":[{"caption":"開始","shapes":[)" + children + "]}]}");
  }

  QString Path(const char* name) const { return Dir.filePath(QString::fromUtf8(name)); }

  // The diagram painted into one image of its full size on a background.
  QImage SingleBitmap(QImage::Format format, const QColor& fill) {
    QImage image(D.size(), format);
    image.fill(fill);
    D.PaintToBitmap(&image);
    return image;
  }

  QTemporaryDir Dir;
  TKRTBoxFlowDiagram D;
};
