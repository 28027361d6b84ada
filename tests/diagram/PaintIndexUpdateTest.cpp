// The paint index is kept up to date box by box after each edit; the
// picture must be exactly the one an index built anew gives.
#include <QImage>
#include <QPainter>
#include <random>
#include <string>
#include <vector>

#include "DiagramFixture.h"
#include "ForestCheck.h"

namespace {

struct IndexUpdate : PaddedDiagram, ::testing::WithParamInterface<TKRTBoxFlowDiagramType> {
  QImage Picture() {
    QImage image(D.Extent(), QImage::Format_RGB32);
    image.fill(Qt::white);
    D.PaintToBitmap(&image);
    return image;
  }
  // A new font, even the same one, has the index built anew for the next paint.
  QImage PictureFromANewIndex() {
    D.SetFont(D.Font());
    return Picture();
  }
};

TEST_P(IndexUpdate, EveryEditPaintsAsAFreshIndexDoes) {
  D.SetDiagramType(GetParam());
  D.AddRoot();
  Picture();  // the index exists from here on and is updated, not rebuilt
  std::mt19937 random(22);
  const char* captions[] = {"x", "a\r\nb\r\nc", "sel\r\ncase 1\r\ncase 2\r\ncase 3", "<L1>labelled",
                            "to\r\n--> <L1>", "| loop", "case only"};
  for (int step = 0; step < 120; ++step) {
    const std::vector<Node*> nodes = ForestNodes(D);
    Node* n = nodes[random() % nodes.size()];
    Node* other = nodes[random() % nodes.size()];
    std::string what;
    switch (random() % 9) {
      case 0:
      case 1: what = "add"; D.AddChild(n); break;
      case 2: what = "insert"; D.InsertParent(n); break;
      case 3:
        what = "delete";
        if (nodes.size() > 2) D.DeleteNode(n);
        break;
      case 6:
        // Undo and redo re-hang subtrees by splicing, then lay out once.
        what = "move";
        if (!other->IsInSubtreeOf(n)) {
          D.SpliceMove(n, other, int(random() % (other->ChildCount() + 1)));
          D.FinishSplice();
        }
        break;
      case 7:
        what = "remove";
        if (nodes.size() > 2 && n->Parent()) {
          D.SpliceDelete(n);
          D.FinishSplice();
        }
        break;
      default:
        what = "caption";
        n->SetCaption(captions[random() % std::size(captions)]);
    }
    SCOPED_TRACE("step " + std::to_string(step) + " " + what);
    const QImage updated = Picture();
    ASSERT_EQ(updated, PictureFromANewIndex());
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, IndexUpdate, ::testing::Values(bfdtTransitionDiagram, bfdtPAD),
                         [](const auto& info) { return info.param == bfdtPAD ? "PAD" : "Transition"; });

}  // namespace
