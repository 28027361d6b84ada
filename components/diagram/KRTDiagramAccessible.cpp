/*
 * Gives a diagram widget a Qt accessibility interface with at most one child, the selected box,
 * and raises events on that child. Qt calls the installed factory when a diagram is queried; the
 * interface made there enters the diagram in a shared set and takes it out again when destroyed.
 * The event functions look in that set first and then reach the box through the diagram's
 * interface. Nothing about the box is stored: each answer is read from the current selection, so a
 * change of selection needs no update here.
 */
#include "KRTDiagramAccessible.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QPointer>
#include <QSet>
#include <QWindow>

#include "KRTBoxFlowDiagram.h"
#include "KRTCaptionMarkup.h"

namespace {

using TNode = TKRTScreenTransition;

// The keyboard is on the diagram: on it, or on the view around it (the
// scrolling view takes the focus first and hands keys on to the window).
bool HasKeyboard(const TKRTBoxFlowDiagram& ADiagram) {
  const QWidget* focus = QApplication::focusWidget();
  return focus && (focus == &ADiagram || focus->isAncestorOf(&ADiagram));
}

// The selected box, whichever it is: one object that follows the selection,
// so its life is the diagram's and never a box's.
class TSelectedBoxAccessible : public QAccessibleInterface {
 public:
  explicit TSelectedBoxAccessible(TKRTBoxFlowDiagram* ADiagram) : FDiagram(ADiagram) {}

  // Valid only while the diagram lives and has a selection; the parent interface checks this
  // before it hands the box out.
  bool isValid() const override { return Node() != nullptr; }
  // No QObject stands behind a box, so Qt has to know this interface by its registered id.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return FDiagram ? FDiagram->window()->windowHandle() : nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(FDiagram.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  void setText(QAccessible::Text, const QString&) override {}
  QAccessible::Role role() const override { return QAccessible::TreeItem; }

  QString text(QAccessible::Text AText) const override {
    const TNode* node = Node();
    if (!node) return QString();
    switch (AText) {
      case QAccessible::Name: return QString::fromStdString(node->Caption()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
      case QAccessible::Description: return KRTBoxDescription(*FDiagram, *node);
      default: return QString();
    }
  }

  QRect rect() const override {
    const TNode* node = Node();
    if (!node) return QRect();
    // Qt expects screen coordinates: the bounds go from content to widget, then the corner to the
    // screen.
    const QRect box = FDiagram->ContentToWidget(node->Shape()->BoundsRect());
    return QRect(FDiagram->mapToGlobal(box.topLeft()), box.size());
  }

  QAccessible::State state() const override {
    QAccessible::State s;
    s.focusable = true;
    s.selectable = true;
    s.selected = true;
    s.focused = FDiagram && HasKeyboard(*FDiagram);
    return s;
  }

 private:
  // The QPointer turns null once the diagram is destroyed, so a late call gets an empty answer.
  const TNode* Node() const { return FDiagram ? FDiagram->SelectedNode() : nullptr; }
  QPointer<TKRTBoxFlowDiagram> FDiagram;
};

// The diagrams whose interface someone asked for (a screen reader walking
// the window, a test): only they raise events, so that without one a load
// that selects every box it adds builds nothing.
QSet<const QObject*>& Served() {
  static QSet<const QObject*> served;
  return served;
}

class TDiagramAccessible : public QAccessibleWidget {
 public:
  explicit TDiagramAccessible(TKRTBoxFlowDiagram* ADiagram)
      : QAccessibleWidget(ADiagram, QAccessible::Tree, QStringLiteral("図")),
        FDiagram(ADiagram),
        FBox(new TSelectedBoxAccessible(ADiagram)),
        FBoxId(QAccessible::registerAccessibleInterface(FBox)) {
    Served().insert(FDiagram);
  }
  // Also while the diagram is being destroyed, when object() answers none.
  ~TDiagramAccessible() override {
    Served().remove(FDiagram);
    // Registering handed the box interface to Qt, so this call deletes it along with its id; a
    // delete of FBox would free it twice.
    QAccessible::deleteAccessibleInterface(FBoxId);
  }

  int childCount() const override { return FBox->isValid() ? 1 : 0; }
  QAccessibleInterface* child(int AIndex) const override { return AIndex == 0 && FBox->isValid() ? FBox : nullptr; }
  int indexOfChild(const QAccessibleInterface* AChild) const override {
    return AChild == FBox && FBox->isValid() ? 0 : -1;
  }
  QAccessibleInterface* focusChild() const override { return FBox->isValid() ? FBox : nullptr; }
  QAccessibleInterface* childAt(int x, int y) const override {
    return FBox->isValid() && FBox->rect().contains(x, y) ? FBox : nullptr;
  }

 private:
  const QObject* FDiagram;
  TSelectedBoxAccessible* FBox;
  // Must stay declared after FBox: members are initialised in this order, and registering reads
  // FBox.
  QAccessible::Id FBoxId;
};

QAccessibleInterface* DiagramFactory(const QString& AClassName, QObject* AObject) {
  // A null answer lets Qt go on to other factories. Qt also asks with the names of base classes,
  // so a subclass of the diagram is served too.
  if (AClassName != QLatin1String("TKRTBoxFlowDiagram")) return nullptr;
  auto* diagram = qobject_cast<TKRTBoxFlowDiagram*>(AObject);
  return diagram ? new TDiagramAccessible(diagram) : nullptr;
}

}  // namespace

void KRTInstallDiagramAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(DiagramFactory);
    return true;
  }();
  (void)installed;
}

QString KRTBoxDescription(const TKRTBoxFlowDiagram& ADiagram, const TKRTScreenTransition& ANode) {
  const TNode* parent = ANode.Parent();
  int index = 0, count = 0;
  if (parent) {
    index = ANode.Index();
    count = parent->ChildCount();
  } else {
    // A top-level box has no index of its own (it is -1), so its place is searched for among the
    // roots.
    const auto& roots = ADiagram.Roots();
    count = int(roots.size());
    for (int i = 0; i < count; ++i)
      if (roots[size_t(i)].get() == &ANode) index = i;
  }
  int depth = 1;
  for (const TNode* a = parent; a; a = a->Parent()) ++depth;
  // The second of three roots, without children, gives "2 / 3, 深さ 1, 子 0 個".
  QString text = QStringLiteral("%1 / %2, 深さ %3, 子 %4 個").arg(index + 1).arg(count).arg(depth).arg(ANode.ChildCount());
  if (ADiagram.DiagramType() != bfdtPAD) return text;
  if (ANode.Shape()->BoxType() == sbtCase) text += QStringLiteral(", 選択");
  if (IsLoopCaption(ANode.Caption())) text += QStringLiteral(", 繰り返し");
  if (parent && parent->Shape()->BoxType() == sbtCase) {
    const std::vector<std::string> branches = BranchTexts(parent->Caption());
    // Children match the branch texts by position. With two texts, the third child (index 2) finds
    // none and is described by a bare ", case".
    const std::string branch = size_t(index) < branches.size() ? branches[size_t(index)] : std::string();
    text += branch.empty() ? QStringLiteral(", case") : QStringLiteral(", case ") + QString::fromStdString(branch);
  }
  return text;
}

namespace {

void TellSelectedBox(TKRTBoxFlowDiagram& ADiagram, QAccessible::Event AEvent) {
  // This test has to come before the query, which would itself build the interface and enter the
  // diagram in the set.
  if (!Served().contains(&ADiagram)) return;
  QAccessibleInterface* diagram = QAccessible::queryAccessibleInterface(&ADiagram);
  QAccessibleInterface* box = diagram ? diagram->focusChild() : nullptr;
  if (!box) return;
  QAccessibleEvent event(box, AEvent);
  QAccessible::updateAccessibility(&event);
}

}  // namespace

void KRTSelectionReached(TKRTBoxFlowDiagram& ADiagram) {
  if (HasKeyboard(ADiagram)) TellSelectedBox(ADiagram, QAccessible::Focus);
}

// Sent wherever the keyboard is, unlike the focus event: a new name matters without the focus too.
void KRTSelectedCaptionChanged(TKRTBoxFlowDiagram& ADiagram) { TellSelectedBox(ADiagram, QAccessible::NameChanged); }
