#include "ui/outline.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>

namespace bv {

namespace {
constexpr int StyleRole = Qt::UserRole + 1;
}

TOvcOutlineNode::TOvcOutlineNode(const QString& text, TOvcOutlineStyle style, void* data)
    : QTreeWidgetItem(QTreeWidgetItem::UserType), style_(style), data_(data)
{
    setText(0, text);
    setData(0, StyleRole, int(style));
    if (style != osPlain) {
        setFlags(flags() | Qt::ItemIsUserCheckable);
        setCheckState(0, Qt::Unchecked);
    }
}

int TOvcOutlineNode::Level() const
{
    int level = 0;
    for (const QTreeWidgetItem* p = parent(); p; p = p->parent())
        ++level;
    return level;
}

TOvcCustomOutline1::TOvcCustomOutline1(QWidget* parent)
    : QTreeWidget(parent)
{
    setColumnCount(1);
    header()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new TOutlineNodeDelegate(this));
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (OnActiveChange)
            OnActiveChange(*this, static_cast<TOvcOutlineNode*>(current));
    });
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (OnExpand)
            OnExpand(*this, static_cast<TOvcOutlineNode*>(item));
    });
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (OnNodeClick)
            OnNodeClick(*this, static_cast<TOvcOutlineNode*>(item));
    });
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { MarkChanged(item); });
}

TOvcCustomOutline1::~TOvcCustomOutline1()
{
    // The form frees each node's record; the events go quiet first so no other one fires.
    blockSignals(true);
    Clear();
}

TOvcOutlineNode* TOvcCustomOutline1::AddChild(TOvcOutlineNode* parent, const QString& text, TOvcOutlineStyle style,
                                              void* data)
{
    auto* node = new TOvcOutlineNode(text, style, data);
    if (parent)
        parent->addChild(node);
    else
        addTopLevelItem(node);
    if (Sorted) {
        if (parent)
            parent->sortChildren(0, Qt::AscendingOrder);
        else
            sortItems(0, Qt::AscendingOrder);
    }
    return node;
}

void TOvcCustomOutline1::Destroying(TOvcOutlineNode* node)
{
    for (int i = 0; i < node->Count(); ++i)
        Destroying(node->Child(i));
    if (OnNodeDestroy)
        OnNodeDestroy(*this, node);
    node->SetData(nullptr);
}

void TOvcCustomOutline1::Delete(TOvcOutlineNode* node)
{
    if (!node)
        return;
    Destroying(node);
    delete node;
}

void TOvcCustomOutline1::Clear()
{
    for (int i = 0; i < RootCount(); ++i)
        Destroying(Root(i));
    clear();
}

void TOvcCustomOutline1::SetActiveNode(TOvcOutlineNode* node)
{
    setCurrentItem(node);
}

void* TOvcCustomOutline1::ActiveData() const
{
    const TOvcOutlineNode* node = ActiveNode();
    return node ? node->Data() : nullptr;
}

void TOvcCustomOutline1::SetChecked(TOvcOutlineNode* node, bool checked)
{
    if (node && node->Style() != osPlain)
        node->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

void TOvcCustomOutline1::MarkChanged(QTreeWidgetItem* item)
{
    auto* node = static_cast<TOvcOutlineNode*>(item);
    if (marking_ || node->Style() != osRadio)
        return;
    marking_ = true;
    if (!node->Checked()) {
        // A radio mark goes only by marking another of its group.
        node->setCheckState(0, Qt::Checked);
    } else {
        QTreeWidgetItem* parent = node->parent() ? node->parent() : invisibleRootItem();
        for (int i = 0; i < parent->childCount(); ++i) {
            auto* sibling = static_cast<TOvcOutlineNode*>(parent->child(i));
            if (sibling != node && sibling->Style() == osRadio)
                sibling->setCheckState(0, Qt::Unchecked);
        }
    }
    marking_ = false;
}

void TOutlineNodeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (index.data(StyleRole).toInt() != osRadio)
        return;
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const QRect mark = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, widget);
    painter->fillRect(mark, (opt.state & QStyle::State_Selected) ? opt.palette.highlight() : opt.palette.base());
    QStyleOptionButton radio;
    radio.rect = mark;
    radio.state = QStyle::State_Enabled |
                  (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorRadioButton, &radio, painter, widget);
}

} // namespace bv
