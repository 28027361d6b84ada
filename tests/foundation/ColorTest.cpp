/*
 * Checks how colour numbers turn into a QColor, with system colours taken from the palette passed
 * in, and how they map to signed 32-bit numbers and back.
 */
#include <gtest/gtest.h>

#include <QPalette>

#include "KRTColor.h"

TEST(Color, PlainColoursHaveRedInTheLowByte) {
  EXPECT_EQ(ColorToQColor(0xE16941), QColor(0x41, 0x69, 0xE1));
  EXPECT_EQ(ColorToQColor(RGBToColor(1, 2, 3)), QColor(1, 2, 3));
  EXPECT_EQ(ColorToQColor(clBlack), QColor(0, 0, 0));
}

TEST(Color, SystemColoursComeFromThePalette) {
  QPalette pal;
  pal.setColor(QPalette::Base, QColor(1, 1, 1));
  pal.setColor(QPalette::Button, QColor(2, 2, 2));
  pal.setColor(QPalette::WindowText, QColor(3, 3, 3));
  EXPECT_EQ(ColorToQColor(clWindow, pal), QColor(1, 1, 1));
  EXPECT_EQ(ColorToQColor(clBtnFace, pal), QColor(2, 2, 2));
  EXPECT_EQ(ColorToQColor(clWindowText, pal), QColor(3, 3, 3));
}

TEST(Color, FilesStoreSignedNumbers) {
  // As a signed number 0x80000008 is -2147483648 + 8 = -2147483640; plain colours leave the top
  // bit clear and keep their value.
  EXPECT_EQ(ColorToInt32(clWindowText), -2147483640);
  EXPECT_EQ(Int32ToColor(-2147483640), clWindowText);
  EXPECT_EQ(ColorToInt32(0xE16941), 0xE16941);
}
