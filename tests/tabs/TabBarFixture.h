#pragma once
// A tab bar with a log of its events, a one-line way to fill it and a
// rendering of what it paints.

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <initializer_list>
#include <string>
#include <vector>

#include "KRTTabBar.h"

class TabBarFixture : public ::testing::Test {
 protected:
  TabBarFixture() { Bar.resize(400, 26); }

  // Every event of the bar as one line: "changeing 0>2", "change 2",
  // "move 3<0", "caption 1 Name", "popup 1", "hide", "up".
  void LogEvents() {
    Bar.OnSelectChangeing = [this](TKRTObject* Sender, int AOld, int& ANew) {
      EXPECT_EQ(Sender, &Bar);
      Log.push_back("changeing " + std::to_string(AOld) + ">" + std::to_string(ANew));
    };
    Bar.OnSelectChange = [this](TKRTObject*, int AIndex) {
      Log.push_back("change " + std::to_string(AIndex));
    };
    Bar.OnMoveTab = [this](TKRTObject*, int ATo, int AFrom) {
      Log.push_back("move " + std::to_string(ATo) + "<" + std::to_string(AFrom));
    };
    Bar.OnTabCaptionChange = [this](TKRTObject*, int AIndex, std::string& ACaption) {
      Log.push_back("caption " + std::to_string(AIndex) + " " + ACaption);
    };
    Bar.OnPopup = [this](TKRTObject*, int AIndex, int, int) {
      Log.push_back("popup " + std::to_string(AIndex));
    };
    Bar.OnHideInplaceEditor = [this](TKRTObject*) { Log.push_back("hide"); };
    Bar.OnMouseUp = [this](TKRTObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
      Log.push_back("up");
    };
  }

  void AddTabs(std::initializer_list<const char*> captions) {
    for (const char* c : captions) Bar.AddTab()->SetCaption(c);
  }

  // The captions in tab order, separated by blanks.
  std::string Captions() const {
    std::string s;
    for (int i = 0; i < Bar.Tabs().Count(); ++i) {
      if (i) s += ' ';
      s += Bar.Tabs().Items(i)->Caption();
    }
    return s;
  }

  // Paints the bar into an image; this also lays the tabs out.
  QImage Render() {
    QImage img(Bar.size(), QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter painter(&img);
    Bar.PaintTo(painter);
    return img;
  }

  int CaptionWidth(const std::string& caption) const {
    return QFontMetrics(Bar.Font().ToQFont()).horizontalAdvance(QString::fromStdString(caption));
  }
  int TextHeight() const { return QFontMetrics(Bar.Font().ToQFont()).height(); }

  QPoint CenterOf(int index) const {
    const TRect r = Bar.Tabs().Items(index)->Rect();
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }

  TKRTTabBar Bar;
  std::vector<std::string> Log;
};

using Strings = std::vector<std::string>;
