// Connectors, branch texts, jump lines and the marks inside boxes. Only what
// meets the exposed rectangle is drawn; the stored captions never change.
#include <QPaintEvent>
#include <utility>
#include <vector>

#include "KRTBoxFlowDiagram.h"
#include "KRTText.h"

namespace {

constexpr TColor kMarkColor = 0x696969;

// Searching backwards from position 0 can only match at the start, so the rest of the text is not
// scanned.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The pieces of a caption after each "case", the text before the first dropped.
std::vector<std::string> BranchTexts(const std::string& caption) {
  std::vector<std::string> pieces;
  size_t at = caption.find("case");
  while (at != std::string::npos) {
    // Skips the four letters of "case". "x?\r\ncase 1\r\ncase 2" gives "1" and "2"; an empty piece
    // is kept, so the index still matches the child's.
    const size_t start = at + 4;
    at = caption.find("case", start);
    pieces.push_back(
        Trim(caption.substr(start, at == std::string::npos ? std::string::npos : at - start)));
  }
  return pieces;
}

// Draws one line of text in the mark colour and puts the font back.
void DrawMark(TKRTCanvas& canvas, int x, int y, const std::string& text) {
  const TKRTFont saved = canvas.Font();
  TKRTFont mark = saved;
  mark.Color = kMarkColor;
  mark.CharSet = 0;
  canvas.SetFont(mark);
  canvas.TextOut(x, y, text);
  canvas.SetFont(saved);
}

// Bounds of a connector from f down (or up) to t's height, then across to t.
QRect ConnectorBounds(QPoint f, QPoint t) {
  // Takes the smaller and larger coordinates, so the rectangle is valid in whichever direction the
  // connector runs; the extra pixel leaves room for the pen.
  return QRect(QPoint(std::min(f.x(), t.x()), std::min(f.y(), t.y())),
               QPoint(std::max(f.x(), t.x()), std::max(f.y(), t.y())))
      .adjusted(-1, -1, 1, 1);
}

}  // namespace

// "<A> text" gives "A". An empty "<>" or a missing ">" gives an empty string, the same as no
// label.
std::string TKRTBoxFlowDiagram::ExtractLabel(const std::string& ACaption) {
  const std::string t = Trim(ACaption);
  if (t.empty() || t[0] != '<') return std::string();
  const size_t close = t.find('>', 1);
  if (close == std::string::npos) return std::string();
  return t.substr(1, close - 1);
}

// Only the last line counts, and all of it must be the jump: "go on\r\n--> <A>" gives "A", while
// "--> <A> later" gives nothing.
std::string TKRTBoxFlowDiagram::ExtractJumpTarget(const std::string& ACaption) {
  const std::string t = Trim(ACaption);
  if (t.empty()) return std::string();
  const std::vector<std::string> lines = SplitLines(t);
  const std::string last = Trim(lines.back());
  if (!StartsWith(last, "-->")) return std::string();
  const std::string r = Trim(last.substr(3));
  if (r.size() < 2 || r.front() != '<' || r.back() != '>' || r == "<>") return std::string();
  return r.substr(1, r.size() - 2);
}

void TKRTBoxFlowDiagram::paintEvent(QPaintEvent* e) {
  QPainter painter(this);
  TKRTCanvas canvas(painter);
  // Connectors run to the centres of the shapes, so they are drawn first and the shapes painted
  // afterwards cover their ends.
  PaintNodes(canvas, e->rect());
  PaintControls(painter, e->rect());
}

void TKRTBoxFlowDiagram::PaintNodes(TKRTCanvas& ACanvas, const QRect& AExposed) {
  for (const auto& root : FRoots) PaintNode(ACanvas, root.get(), AExposed);
}

void TKRTBoxFlowDiagram::PaintNode(TKRTCanvas& ACanvas, TNode* N, const QRect& AExposed) {
  // Depth first with an explicit stack; a node's jump line follows its subtree.
  struct Frame {
    TNode* node;
    int next;
    // Where the connector to the next child starts: the centre of the box unless a PAD rule below
    // moves it.
    QPoint from;
    std::vector<std::string> branches;
  };
  std::vector<Frame> stack;
  stack.push_back({N, 0, N->Shape()->GetCenterPoint(), {}});
  while (!stack.empty()) {
    Frame& f = stack.back();
    TNode* node = f.node;
    TKRTShape* s = node->Shape();
    const int n = node->ChildCount();
    // The children are done, so the jump line comes after the whole subtree.
    if (f.next >= n) {
      PaintJumpLine(ACanvas, s);
      stack.pop_back();
      continue;
    }
    const int i = f.next++;
    if (FDiagramType == bfdtPAD && n > 1) {
      if (IsLoopCaption(node->Caption())) {
        // The first connector of a loop leaves from the centre; later ones start at the bottom
        // left corner and run down from there.
        if (i > 0) f.from = QPoint(s->Left(), s->Top() + s->Height());
      } else {
        // The caption is split once, at the first child, and the frame keeps the pieces for the
        // others.
        if (i == 0) f.branches = BranchTexts(s->Caption());
        f.from = s->GetCasePoint(i);
        // The text stands right of and above its case point.
        const bool mayShow = f.from.x() + 4 <= AExposed.right() && f.from.y() >= AExposed.top();
        // A caption may have fewer texts than the box has children; the later branches then stay
        // without one. The 4 in the test is the same offset DrawBranchLabel uses, so the two must
        // change together.
        if (mayShow && size_t(i) < f.branches.size())
          DrawBranchLabel(ACanvas, f.from, f.branches[size_t(i)]);
      }
    }
    TNode* child = node->GetChild(i);
    const QPoint from = f.from;
    const QPoint to = child->Shape()->GetCenterPoint();
    // Only the connector is skipped; the child is still pushed, as parts of its subtree may meet
    // the rectangle.
    if (ConnectorBounds(from, to).intersects(AExposed)) {
      ACanvas.Pen.Style = TKRTPenStyle::Solid;
      ACanvas.Pen.Color = clBlack;
      // Down or up first, then across: from (50, 20) to (200, 100) the corner is at (50, 100).
      ACanvas.Line(from, QPoint(from.x(), to.y()));
      ACanvas.Line(QPoint(from.x(), to.y()), to);
    }
    stack.push_back({child, 0, to, {}});  // f is not used after this
  }
}

void TKRTBoxFlowDiagram::DrawBranchLabel(TKRTCanvas& ACanvas, QPoint P, const std::string& B) {
  if (B.empty()) return;
  const QSize e = MultiLineTextExtent(ACanvas, B);
  // The text ends right above the branch line. For P = (100, 60) and a text 30 wide and 12 high
  // the rectangle starts at (104, 48).
  const QRect r(QPoint(P.x() + 4, P.y() - e.height()), e);
  const TKRTBrushStyle savedStyle = ACanvas.Brush.Style;
  // A clear brush keeps the text's background from covering lines already drawn.
  ACanvas.Brush.Style = TKRTBrushStyle::Clear;
  TKRTFont font = ACanvas.Font();
  font.Color = clBlack;
  ACanvas.SetFont(font);
  ACanvas.TextRect(r, B, tfLeft | tfNoClip);
  ACanvas.Brush.Style = savedStyle;
}

void TKRTBoxFlowDiagram::PaintJumpLine(TKRTCanvas& ACanvas, TKRTShape* S) {
  // Most captions have no jump line; skip the parse for them.
  if (S->Caption().find("-->") == std::string::npos) return;
  const std::string target = ExtractJumpTarget(S->Caption());
  if (target.empty()) return;
  for (auto* c = FirstControl(); c; c = c->NextControl()) {
    auto* other = static_cast<TKRTShape*>(c);
    // The first shape in control order with this label is the target; if there is none, nothing is
    // drawn.
    if (ExtractLabel(other->Caption()) != target) continue;
    const QPoint f = S->GetCenterPoint();
    const QPoint t = other->GetCenterPoint();
    ACanvas.Pen.Style = TKRTPenStyle::Solid;
    ACanvas.Pen.Color = clBlack;
    // A target further right is reached across and then up or down; any other gets one straight
    // line.
    if (f.x() < t.x()) {
      ACanvas.Line(f, QPoint(t.x(), f.y()));
      ACanvas.Line(QPoint(t.x(), f.y()), t);
    } else {
      ACanvas.Line(f, t);
    }
    return;
  }
}

// Takes the marks off the caption step by step and draws them itself, leaving in ACaption the text
// still to be shown. The order matters, as each step expects its mark at the edge of what remains:
// "<A>|x > 0\r\n--> <B>" loses the label A, then the bar, then the jump, and "x > 0" is left.
void TKRTBoxFlowDiagram::ShapePaintCaption(TKRTObject* Sender, TKRTCanvas& ACanvas,
                                           std::string& ACaption) {
  auto* s = static_cast<TKRTShape*>(Sender);
  ACaption = Trim(ACaption);
  if (ACaption.empty()) return;

  const std::string label = ExtractLabel(ACaption);
  if (!label.empty()) {
    // The 2 stands for the angle brackets. The caption was trimmed above, so the label starts at
    // index 0.
    ACaption.erase(0, label.size() + 2);
    DrawMark(ACanvas, 8, 8, label);
  }
  if (!ACaption.empty() && ACaption[0] == '|') {
    ACaption.erase(0, 1);
    ACanvas.Line(QPoint(10, 0), QPoint(10, s->Height()));
  }
  ACaption = Trim(ACaption);

  std::vector<std::string> lines = SplitLines(ACaption);
  // A caption that held only a label or a bar is empty by now and may have no last line to look
  // at.
  if (!lines.empty()) {
    const std::string last = Trim(lines.back());
    const std::string jump = StartsWith(last, "-->") ? ExtractJumpTarget(last) : std::string();
    if (!jump.empty()) {
      lines.pop_back();
      std::string rest;
      for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) rest += "\r\n";
        rest += lines[i];
      }
      ACaption = Trim(rest);
      const std::string mark = jump + " ->";
      const QSize e = MultiLineTextExtent(ACanvas, mark);
      // Sits 8 pixels in from the right and bottom edges: in a box 100 wide a mark 30 wide starts
      // at 62.
      DrawMark(ACanvas, s->Width() - (e.width() + 8), s->Height() - (e.height() + 8), mark);
    }
  }

  if (s->BoxType() == sbtCase) {
    const size_t at = ACaption.find("case");
    // The branch texts are drawn beside the box by PaintNode, so only the condition before the
    // first "case" stays inside.
    if (at != std::string::npos) ACaption.erase(at);
  }
}

void TKRTBoxFlowDiagram::PaintToBitmap(QImage* AImage) {
  if (!AImage || AImage->isNull()) return;
  // Focus frames stay out of the picture and come back afterwards, even if painting throws.
  struct FocusRestore {
    bool& flag;
    bool saved;
    ~FocusRestore() { flag = saved; }
  } restore{FShapeFocused, FShapeFocused};
  // Cleared only after the guard has stored the old value, which its destructor puts back on
  // leaving.
  FShapeFocused = false;
  // The whole image counts as exposed, so no connector inside it is skipped.
  const QRect all(QPoint(0, 0), AImage->size());
  QPainter painter(AImage);
  TKRTCanvas canvas(painter);
  PaintNodes(canvas, all);
  PaintControls(painter, all);
}
