#pragma once
// The sheet on show as a flat list model: one row a box on show in the
// outline (a box whose ancestors are all expanded there), in the forest's
// order, with its depth. The rows are a table of the diagram's own nodes
// kept in step with the forest through the forest listener: a change is
// one run of rows taken out and one put in, so a view keeps no per-row
// state of its own and an edit costs the rows it touches. Expanding and
// collapsing rows is the outline's own view state, kept while the sheet
// stays on show. A load or a clear is a reset.

#include <QAbstractListModel>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <unordered_set>
#include <vector>

#include "KRTBoxFlowDiagram.h"
#include "KRTForestListener.h"

class TLMOutlineModel : public QAbstractListModel, public IKRTForestListener {
  Q_OBJECT

 public:
  using TNode = TKRTScreenTransition;
  // What the delegate draws besides the caption.
  enum TRole { DepthRole = Qt::UserRole, BranchRole };
  enum TBranch { brLeaf, brExpanded, brCollapsed };

  explicit TLMOutlineModel(QObject* AParent = nullptr);
  ~TLMOutlineModel() override;

  // Follows this diagram from now on (nullptr: none), a reset; every row expanded.
  void SetDiagram(TKRTBoxFlowDiagram* ADiagram);
  TKRTBoxFlowDiagram* Diagram() const { return FDiagram; }
  // Rows are being taken away or announced: a view's current row that moves
  // now moves with the change, not by the user.
  bool Busy() const { return FBusy > 0; }

  // The row of a box on show (-1: none), looked for from AHint outwards
  // (-1: from the row found last).
  int RowOf(const TNode* ANode, int AHint = -1) const;
  QModelIndex IndexOf(const TNode* ANode, int AHint = -1) const;
  static TNode* NodeOf(const QModelIndex& AIndex) { return static_cast<TNode*>(AIndex.internalPointer()); }
  int Depth(int ARow) const { return FRows[size_t(ARow)].Depth; }

  bool IsCollapsed(const TNode* ANode) const { return FCollapsed.count(ANode) > 0; }
  // Shows or hides the rows below a box with children.
  void SetExpanded(const TNode* ANode, bool AExpanded);
  // Expands the rows above a box, so it is on show.
  void ShowNode(const TNode* ANode);

  // A row dragged onto another: the window re-hangs the boxes as a drop does.
  std::function<void(TNode* ADragged, TNode* ATarget)> OnDrop;

  QModelIndex index(int ARow, int AColumn = 0, const QModelIndex& AParent = QModelIndex()) const override;
  int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
  QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& AIndex) const override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& AIndexes) const override;
  bool canDropMimeData(const QMimeData* AData, Qt::DropAction AAction, int ARow, int AColumn,
                       const QModelIndex& AParent) const override;
  bool dropMimeData(const QMimeData* AData, Qt::DropAction AAction, int ARow, int AColumn,
                    const QModelIndex& AParent) override;
  Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }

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
  struct TRow {
    const TNode* Node;
    int Depth;
  };
  const TNode* ChildAt(const TNode* AParent, int AIndex) const;
  int ChildCountOf(const TNode* AParent) const;
  // The rows on show of these children with their subtrees, in order.
  std::vector<TRow> RowsOf(const TNode* AParent, int AFirst, int ACount, int ADepth) const;
  // The first row from AFrom on that is not below a row of depth ADepth - 1.
  int EndOfRows(int AFrom, int ADepth) const;
  void InsertRows(int ARow, std::vector<TRow> ARows);
  void RemoveRows(int AFirst, int AEnd);
  // The collapsed boxes of these subtrees, set aside while a change runs.
  void SetAsideCollapsed(const TNode* AParent, int AFirst, int ACount);
  void RestoreCollapsed(const TNode* AParent, int AFirst, int ACount);
  void RowChanged(int ARow);
  void ReadAll();

  TKRTBoxFlowDiagram* FDiagram = nullptr;
  std::vector<TRow> FRows;
  std::unordered_set<const TNode*> FCollapsed;
  std::unordered_set<const TNode*> FSetAside;
  QTimer FForgetSetAside;
  // Between "changing" and "changed": rows are not expanded then.
  bool FChanging = false;
  mutable int FLastRow = 0;
  mutable QPointer<QMimeData> FDragData;
  mutable const TNode* FDragged = nullptr;
  int FBusy = 0;
  struct TBusy {
    explicit TBusy(TLMOutlineModel& AModel) : Model(AModel) { ++Model.FBusy; }
    ~TBusy() { --Model.FBusy; }
    TBusy(const TBusy&) = delete;
    TBusy& operator=(const TBusy&) = delete;
    TLMOutlineModel& Model;
  };
};
