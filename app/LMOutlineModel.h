#pragma once
// The sheet on show as an item model: one row a box, its children below it,
// shown by the first line of its caption (bold where the box is). The rows
// are the diagram's own nodes; the model keeps no copy of the forest and
// learns each change from the diagram as a forest listener, reporting only
// the rows it touched. A load or a clear is a reset.

#include <QAbstractItemModel>
#include <QPointer>

#include "KRTBoxFlowDiagram.h"
#include "KRTForestListener.h"

class TLMOutlineModel : public QAbstractItemModel, public IKRTForestListener {
  Q_OBJECT

 public:
  using TNode = TKRTScreenTransition;

  explicit TLMOutlineModel(QObject* AParent = nullptr);
  ~TLMOutlineModel() override;

  // Follows this diagram from now on (nullptr: none), a reset.
  void SetDiagram(TKRTBoxFlowDiagram* ADiagram);
  TKRTBoxFlowDiagram* Diagram() const { return FDiagram; }
  // Rows are being taken away or announced: a view's current row that moves
  // now moves with the change, not by the user.
  bool Busy() const { return FBusy > 0; }

  // The row of a box that hangs in the forest.
  QModelIndex IndexOf(const TNode* ANode) const;
  // The same for any box: none for a box of a subtree taken off or being built.
  QModelIndex IndexInForest(const TNode* ANode) const;
  static TNode* NodeOf(const QModelIndex& AIndex) { return static_cast<TNode*>(AIndex.internalPointer()); }

  QModelIndex index(int ARow, int AColumn, const QModelIndex& AParent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& AChild) const override;
  int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
  int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
  QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;

  // IKRTForestListener
  void ChildrenChanging(const TNode* AParent, int AFirst, int ACount) override;
  void ChildrenChanged(const TNode* AParent, int AFirst, int ACount) override;
  void BoxChanged(const TNode* ANode) override;
  void ForestResetting() override;
  void ForestReset() override;
  void SelectionChanged() override;
  void DiagramDestroying() override;

 signals:
  // The diagram's selection moved (not during a reset: a reset ends with one).
  void DiagramSelectionChanged();

 private:
  const TNode* ChildAt(const TNode* AParent, int ARow) const;
  int RowOf(const TNode* ANode) const;
  bool InForest(const TNode* ANode) const;

  TKRTBoxFlowDiagram* FDiagram = nullptr;
  // Rows the forest already has (or still has) that the model does not show
  // yet: between removing a run and inserting the run that replaces it.
  struct THidden {
    const TNode* Parent = nullptr;
    int First = 0;
    int Count = 0;
  } FHidden;
  bool FResetting = false;
  int FBusy = 0;
  struct TBusy {
    explicit TBusy(TLMOutlineModel& AModel) : Model(AModel) { ++Model.FBusy; }
    ~TBusy() { --Model.FBusy; }
    TBusy(const TBusy&) = delete;
    TBusy& operator=(const TBusy&) = delete;
    TLMOutlineModel& Model;
  };
};
