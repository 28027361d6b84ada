// Outlines from other programs: indentation, list markers and line ends as
// text editors, wikis and word processors write them.
#include <gtest/gtest.h>

#include <string>

#include "LMOutline.h"

namespace {

// Feeds outline text to ParseOutline and compares the rows it gives, then checks OutlineText,
// which writes rows back as text. An outline is a flat list in reading order: Level says how deep
// a row lies, so its parent is the nearest earlier row one level up. Each TParseCase pairs an
// input with its expected rows, and the suite runs the one parameterised test once per case, named
// by Name.
struct TParseCase {
  const char* Name;
  const char* Text;
  TLNOutline Expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const TParseCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class OutlineParse : public ::testing::TestWithParam<TParseCase> {};

TEST_P(OutlineParse, GivesTheTrees) {
  const TLNOutline Outline = ParseOutline(QString::fromUtf8(GetParam().Text));
  // Stops the test on a size mismatch, since the loop indexes both lists with the same I.
  ASSERT_EQ(Outline.size(), GetParam().Expected.size());
  for (std::size_t I = 0; I < Outline.size(); ++I) {
    EXPECT_EQ(Outline[I].Level, GetParam().Expected[I].Level) << "line " << I;
    EXPECT_EQ(Outline[I].Caption.toStdString(), GetParam().Expected[I].Caption.toStdString())
        << "line " << I;
  }
}

// Levels come from comparing indents, not from a fixed width. In BackToAnUnseenWidth the indents
// 0, 8 and 12 give levels 0, 1 and 2; the 4 that follows lies between 0 and 8 and gives level 1. A
// marker counts only with a blank and text after it, so "-A" and a lone "*" stay captions.
INSTANTIATE_TEST_SUITE_P(
    Table, OutlineParse,
    ::testing::Values(
        TParseCase{"Tabs", "A\n\tB\n\t\tC\n\tD\nE\n",
                   {{0, "A"}, {1, "B"}, {2, "C"}, {1, "D"}, {0, "E"}}},
        TParseCase{"TwoSpaces", "A\n  B\n    C\n  D\n", {{0, "A"}, {1, "B"}, {2, "C"}, {1, "D"}}},
        TParseCase{"FourSpaces", "A\n    B\n        C\n    D\n",
                   {{0, "A"}, {1, "B"}, {2, "C"}, {1, "D"}}},
        TParseCase{"TabIsOneStepOfSpaces", "A\n  B\n\tC\n\t  D\n",
                   {{0, "A"}, {1, "B"}, {1, "C"}, {2, "D"}}},
        TParseCase{"MixedMarkers", "- A\n  * B\n  + C\n    1. D\n    12. E\n",
                   {{0, "A"}, {1, "B"}, {1, "C"}, {2, "D"}, {2, "E"}}},
        TParseCase{"NotMarkers", "-A\n1.5 kg\n*\n", {{0, "-A"}, {0, "1.5 kg"}, {0, "*"}}},
        TParseCase{"JumpDeeperIsOneLevel", "A\n\t\t\tB\n\t\t\tC\n\t\t\t\t\t\tD\n\tE\n",
                   {{0, "A"}, {1, "B"}, {1, "C"}, {2, "D"}, {1, "E"}}},
        TParseCase{"BackToAnUnseenWidth", "A\n        B\n            C\n    D\n",
                   {{0, "A"}, {1, "B"}, {2, "C"}, {1, "D"}}},
        TParseCase{"IndentedFirstLine", "    A\n        B\nC\n", {{0, "A"}, {1, "B"}, {0, "C"}}},
        TParseCase{"CrLf", "A\r\n\tB\r\n\r\nC\r\n", {{0, "A"}, {1, "B"}, {0, "C"}}},
        TParseCase{"LoneCr", "A\r\tB\r\r\tC\rD", {{0, "A"}, {1, "B"}, {1, "C"}, {0, "D"}}},
        TParseCase{"MixedLineEnds", "A\r\n\tB\r\tC\n\t\tD\r\nE",
                   {{0, "A"}, {1, "B"}, {1, "C"}, {2, "D"}, {0, "E"}}},
        TParseCase{"LfThenCrEndsTwoLines", "A\n\r\tB\n\rC", {{0, "A"}, {1, "B"}, {0, "C"}}},
        TParseCase{"EmptyLines", "\n\nA\n\n   \n\t\n  B\n\n", {{0, "A"}, {1, "B"}}},
        TParseCase{"SingleLine", "一行だけ", {{0, "一行だけ"}}},
        TParseCase{"Nothing", "\n \t\n", {}}),
    [](const ::testing::TestParamInfo<TParseCase>& AInfo) { return AInfo.param.Name; });

TEST(OutlineText, OneTabALevelAndCaptionLinesJoined) {
  // Both kinds of line end inside a caption become " / ", because a raw one would read back as a
  // further row.
  const TLNOutline Outline{{0, "根"}, {1, "一\n二"}, {2, "a\r\nb"}, {1, "c"}};
  EXPECT_EQ(OutlineText(Outline).toStdString(), "根\n\t一 / 二\n\t\ta / b\n\tc\n");
}

TEST(OutlineText, ReadsBackAsTheSameTrees) {
  const TLNOutline Outline{{0, "A"}, {1, "B"}, {2, "C"}, {0, "D"}, {1, "E"}};
  EXPECT_EQ(ParseOutline(OutlineText(Outline)), Outline);
}

}  // namespace
