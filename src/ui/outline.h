#pragma once
// The older forms' outline: a tree of captioned nodes, each carrying the record the form hung
// on it. Nodes are plain, check or radio (one marked per group of radio siblings); each level
// may be kept sorted by caption. The form learns of the active node, expansions, clicks and
// every node's end (to free its record) through the four events.

#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <functional>

namespace bv {

enum TOvcOutlineStyle { osPlain, osCheck, osRadio };

class TOvcOutlineNode : public QTreeWidgetItem {
public:
    TOvcOutlineNode(const QString& text, TOvcOutlineStyle style, void* data);

    TOvcOutlineStyle Style() const { return style_; }
    void* Data() const { return data_; }
    void SetData(void* data) { data_ = data; }
    QString Text() const { return text(0); }
    TOvcOutlineNode* Parent() const { return static_cast<TOvcOutlineNode*>(parent()); }
    TOvcOutlineNode* Child(int i) const { return static_cast<TOvcOutlineNode*>(child(i)); }
    int Count() const { return childCount(); }
    int Level() const;
    bool Checked() const { return checkState(0) == Qt::Checked; }
    bool HasChildren() const { return childCount() > 0; }

private:
    TOvcOutlineStyle style_;
    void* data_;
};

class TOvcCustomOutline1 : public QTreeWidget {
    Q_OBJECT
public:
    explicit TOvcCustomOutline1(QWidget* parent = nullptr);
    ~TOvcCustomOutline1() override;

    // Keeps the nodes of each level sorted by caption.
    bool Sorted = false;

    // A node under `parent` (nullptr: a top-level node).
    TOvcOutlineNode* AddChild(TOvcOutlineNode* parent, const QString& text, TOvcOutlineStyle style = osPlain,
                              void* data = nullptr);
    // Removes a node and its children; the form hears of each through OnNodeDestroy.
    void Delete(TOvcOutlineNode* node);
    void Clear();

    TOvcOutlineNode* Root(int i) const { return static_cast<TOvcOutlineNode*>(topLevelItem(i)); }
    int RootCount() const { return topLevelItemCount(); }
    TOvcOutlineNode* ActiveNode() const { return static_cast<TOvcOutlineNode*>(currentItem()); }
    void SetActiveNode(TOvcOutlineNode* node);
    // The record of the active node (nullptr without one).
    void* ActiveData() const;

    void Expand(TOvcOutlineNode* node) { node->setExpanded(true); }
    void Collapse(TOvcOutlineNode* node) { node->setExpanded(false); }
    // Marks a check node, or a radio node (unmarking its radio siblings).
    void SetChecked(TOvcOutlineNode* node, bool checked);

    std::function<void(TOvcCustomOutline1& sender, TOvcOutlineNode* node)> OnActiveChange;
    std::function<void(TOvcCustomOutline1& sender, TOvcOutlineNode* node)> OnExpand;
    std::function<void(TOvcCustomOutline1& sender, TOvcOutlineNode* node)> OnNodeClick;
    std::function<void(TOvcCustomOutline1& sender, TOvcOutlineNode* node)> OnNodeDestroy;

private:
    void Destroying(TOvcOutlineNode* node);
    void MarkChanged(QTreeWidgetItem* item);

    bool marking_ = false;
};

// Draws a radio node's mark as a radio button.
class TOutlineNodeDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace bv
