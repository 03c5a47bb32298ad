// The product form's Category Linking tab: every category with its products on the left,
// every category with links and its chain of links on the right; links are made, moved
// and removed by dragging between the trees.

#include "forms/frm_plu.h"

#include "core/message_box.h"
#include "forms/frm_plu_common.h"
#include "platform/text8.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QTreeWidgetItem>

namespace bv {

using namespace plu;

namespace {

enum NodeRole { kHasItem = Qt::UserRole, kIsCategory, kId, kImage };

const QString kMaximumText =
    QStringLiteral("Unable to add a link to the current category. (Maximum of 1 PLU link & 2 Category links).");

// The images of the menu builder list, drawn: one colour per index.
QIcon LinkImage(int index)
{
    static const QColor colours[] = {Qt::darkGreen, Qt::gray, Qt::black, Qt::darkBlue, Qt::blue,
                                     Qt::black,     Qt::darkYellow, Qt::red};
    if (index < 0 || index > 7)
        return {};
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setBrush(colours[index]);
    painter.setPen(Qt::NoPen);
    if (index == 7)
        painter.drawEllipse(1, 1, 10, 10);
    else
        painter.drawRect(1, 1, 10, 10);
    return QIcon(pixmap);
}

bool LinkSet(quint16 link)
{
    return link % kCategoryLinkBase != 0;
}

} // namespace

// ---- The trees ----

QStringList TLinkTree::mimeTypes() const
{
    return {QString::fromLatin1(kMimeType)};
}

QMimeData* TLinkTree::mimeData(const QList<QTreeWidgetItem*>&) const
{
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kMimeType), objectName().toUtf8());
    return data;
}

void TLinkTree::dragEnterEvent(QDragEnterEvent* event)
{
    const QString source = QString::fromUtf8(event->mimeData()->data(QString::fromLatin1(kMimeType)));
    if (!source.isEmpty() && AcceptFrom && AcceptFrom(source))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TLinkTree::dragMoveEvent(QDragMoveEvent* event)
{
    const QString source = QString::fromUtf8(event->mimeData()->data(QString::fromLatin1(kMimeType)));
    if (!source.isEmpty() && AcceptFrom && AcceptFrom(source))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TLinkTree::dropEvent(QDropEvent* event)
{
    const QString source = QString::fromUtf8(event->mimeData()->data(QString::fromLatin1(kMimeType)));
    if (source.isEmpty() || !AcceptFrom || !AcceptFrom(source)) {
        event->ignore();
        return;
    }
    // The trees change only through the form: the items are not moved here.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (Dropped)
        Dropped(source, itemAt(event->position().toPoint()));
}

void TfrmPLU::BuildLinkingTab()
{
    auto* main = new QHBoxLayout(tabLinking);
    trvCatProd = Named(new TLinkTree(tabLinking), "trvCatProd");
    trvCatLink = Named(new TLinkTree(tabLinking), "trvCatLink");
    for (TLinkTree* tree : {trvCatProd, trvCatLink}) {
        tree->setHeaderHidden(true);
        tree->setDragEnabled(true);
        tree->setAcceptDrops(true);
        tree->setDropIndicatorShown(true);
        tree->setDragDropMode(QAbstractItemView::DragDrop);
        main->addWidget(tree, 1);
    }
    trvCatLink->AcceptFrom = [](const QString& source) {
        return source == QLatin1String("trvCatProd") || source == QLatin1String("trvCatLink");
    };
    trvCatProd->AcceptFrom = [](const QString& source) { return source == QLatin1String("trvCatLink"); };
    trvCatLink->Dropped = [this](const QString& source, QTreeWidgetItem* target) {
        trvCatLinkDragDrop(source == QLatin1String("trvCatProd") ? static_cast<QTreeWidget*>(trvCatProd) : trvCatLink,
                           target);
    };
    trvCatProd->Dropped = [this](const QString&, QTreeWidgetItem*) { trvCatProdDragDrop(trvCatLink); };
    pmuCatLink = Named(new QMenu(this), "pmuCatLink");
    auto* Delete1 = pmuCatLink->addAction(QStringLiteral("Delete"));
    Delete1->setObjectName(QStringLiteral("Delete1"));
    connect(Delete1, &QAction::triggered, this, [this] { Delete1Click(); });
    trvCatLink->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(trvCatLink, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QTreeWidgetItem* node = trvCatLink->itemAt(at);
        if (!node || !NodeHasItem(node))
            return;
        trvCatLink->setCurrentItem(node);
        pmuCatLink->popup(trvCatLink->viewport()->mapToGlobal(at));
    });
}

bool TfrmPLU::NodeHasItem(const QTreeWidgetItem* node)
{
    return node && node->data(0, kHasItem).toBool();
}

bool TfrmPLU::NodeIsCategory(const QTreeWidgetItem* node)
{
    return node && node->data(0, kIsCategory).toBool();
}

quint16 TfrmPLU::NodeId(const QTreeWidgetItem* node)
{
    return node ? quint16(node->data(0, kId).toUInt()) : 0;
}

int TfrmPLU::NodeImage(const QTreeWidgetItem* node)
{
    return node ? node->data(0, kImage).toInt() : -1;
}

CategoryStruct* TfrmPLU::NodeCategory(const QTreeWidgetItem* node) const
{
    return NodeHasItem(node) && NodeIsCategory(node) ? Record<CategoryStruct>(categories_, NodeId(node)) : nullptr;
}

void TfrmPLU::SetNodeImage(QTreeWidgetItem* node, int image)
{
    if (!node)
        return;
    node->setData(0, kImage, image);
    node->setIcon(0, LinkImage(image));
}

QTreeWidgetItem* TfrmPLU::AddLinkNode(QTreeWidgetItem* parent, QTreeWidget* tree, const QString& text, bool category,
                                      quint16 id, int image)
{
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    node->setText(0, text);
    node->setData(0, kHasItem, true);
    node->setData(0, kIsCategory, category);
    node->setData(0, kId, id);
    SetNodeImage(node, image);
    return node;
}

QTreeWidgetItem* TfrmPLU::CategoryNode(quint16 id) const
{
    return id < catNodes_.size() ? catNodes_[id] : nullptr;
}

QTreeWidgetItem* TfrmPLU::ProductNode(quint16 id) const
{
    return id < prodNodes_.size() ? prodNodes_[id] : nullptr;
}

QTreeWidgetItem* TfrmPLU::LinkRoot(quint16 id) const
{
    for (int i = 0; i < trvCatLink->topLevelItemCount(); ++i) {
        QTreeWidgetItem* node = trvCatLink->topLevelItem(i);
        if (NodeHasItem(node) && NodeIsCategory(node) && NodeId(node) == id)
            return node;
    }
    return nullptr;
}

QString TfrmPLU::CategoryName(quint16 id) const
{
    const auto* c = Record<CategoryStruct>(categories_, id);
    return c ? ReadField(c->Name) : QString();
}

QString TfrmPLU::ProductName(quint16 id) const
{
    const auto* p = Record<ProdStruct>(products_, id);
    return p ? ReadField(p->Name) : QString();
}

void TfrmPLU::BuildLinkTrees()
{
    trvCatProd->setUpdatesEnabled(false);
    trvCatProd->clear();
    trvCatLink->clear();
    catNodes_.assign(255, nullptr);
    prodNodes_.assign(20000, nullptr);
    for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, categories_);) {
        const auto* c = reinterpret_cast<const CategoryStruct*>(r);
        if (c->ID == 0 || c->ID >= catNodes_.size())
            continue;
        catNodes_[c->ID] = AddLinkNode(nullptr, trvCatProd, ReadField(c->Name), true, c->ID, 1);
        if (LinkSet(c->Link1) || LinkSet(c->Link2))
            AddLinkNode(nullptr, trvCatLink, ReadField(c->Name), true, c->ID, 3);
    }
    auto* none = new QTreeWidgetItem(trvCatProd);
    none->setText(0, Tr(" <None>"));
    none->setData(0, kImage, -1);
    for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, products_);) {
        const auto* p = reinterpret_cast<const ProdStruct*>(r);
        if (p->ID == 0 || p->ID >= prodNodes_.size())
            continue;
        QTreeWidgetItem* parent = CategoryNode(p->Category);
        prodNodes_[p->ID] = AddLinkNode(parent ? parent : none, nullptr,
                                        ReadField(p->Name) + QStringLiteral(" {") + QString::number(p->ID) +
                                            QStringLiteral("}"),
                                        false, p->ID, 1);
    }
    trvCatProd->setUpdatesEnabled(true);
    RefreshLinkTree();
}

void TfrmPLU::RefreshLinkTree()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    trvCatProd->setUpdatesEnabled(false);
    trvCatLink->setUpdatesEnabled(false);
    std::function<void(QTreeWidgetItem*)> reset = [&](QTreeWidgetItem* node) {
        if (NodeHasItem(node))
            SetNodeImage(node, 1);
        for (int i = 0; i < node->childCount(); ++i)
            reset(node->child(i));
    };
    for (int i = 0; i < trvCatProd->topLevelItemCount(); ++i)
        reset(trvCatProd->topLevelItem(i));
    for (int i = 0; i < trvCatLink->topLevelItemCount(); ++i)
        ExpandLinkNode(trvCatLink->topLevelItem(i));
    trvCatProd->setUpdatesEnabled(true);
    trvCatLink->setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
}

void TfrmPLU::ExpandLinkNode(QTreeWidgetItem* node)
{
    if (!NodeHasItem(node))
        return;
    const bool expanded = node->isExpanded();
    const quint16 id = NodeId(node);
    if (!NodeIsCategory(node)) {
        SetNodeImage(ProductNode(id), 0);
        return;
    }
    SetNodeImage(CategoryNode(id), 0);
    for (QTreeWidgetItem* up = node->parent(); up; up = up->parent())
        if (NodeHasItem(up) && NodeIsCategory(up) && NodeId(up) == id) {
            SetNodeImage(node, 7);
            return;
        }
    CategoryStruct* c = Record<CategoryStruct>(categories_, id);
    if (!c)
        return;
    if (node->parent())
        SetNodeImage(node, 4);
    bool matched1 = false, matched2 = false;
    QList<QTreeWidgetItem*> children;
    for (int i = 0; i < node->childCount(); ++i)
        children << node->child(i);
    for (QTreeWidgetItem* child : children) {
        const quint32 code = NodeIsCategory(child) ? kCategoryLinkBase + NodeId(child) : NodeId(child);
        if (NodeHasItem(child) && code == c->Link1) {
            matched1 = true;
            node->insertChild(0, node->takeChild(node->indexOfChild(child)));
        } else if (NodeHasItem(child) && code == c->Link2) {
            matched2 = true;
        } else {
            RemoveLinkNode(child, true);
        }
    }
    auto addMissing = [&](quint16 link, bool matched) {
        if (!LinkSet(link) || matched)
            return;
        if (IsProductLink(link)) {
            if (Record<ProdStruct>(products_, link)) {
                QTreeWidgetItem* added = AddLinkNode(node, nullptr, ProductName(link), false, link, 6);
                added->setExpanded(false);
                SetNodeImage(ProductNode(link), 0);
            }
        } else if (const quint16 cat = quint16(link - kCategoryLinkBase); Record<CategoryStruct>(categories_, cat)) {
            AddLinkNode(node, nullptr, CategoryName(cat), true, cat, 4)->setExpanded(false);
        }
    };
    addMissing(c->Link1, matched1);
    addMissing(c->Link2, matched2);
    for (int i = 0; i < node->childCount(); ++i)
        ExpandLinkNode(node->child(i));
    node->setExpanded(expanded);
}

void TfrmPLU::RemoveLinkNode(QTreeWidgetItem* node, bool descendants)
{
    if (!node)
        return;
    if (descendants) {
        QList<QTreeWidgetItem*> children;
        for (int i = 0; i < node->childCount(); ++i)
            children << node->child(i);
        for (QTreeWidgetItem* child : children)
            RemoveLinkNode(child, true);
    }
    if (CategoryStruct* parent = NodeCategory(node->parent()); parent && NodeHasItem(node)) {
        const quint32 code = NodeIsCategory(node) ? kCategoryLinkBase + NodeId(node) : NodeId(node);
        bool cleared = false;
        for (quint16* link : {&parent->Link1, &parent->Link2})
            if (*link == code) {
                *link = 0;
                cleared = true;
            }
        // The category table and its mirror follow the tree.
        if (cleared) {
            parent->Changed = 1;
            FlagTerminalsForCategories(0);
        }
    }
    delete node;
}

void TfrmPLU::AddLinkRoot(QTreeWidget* source)
{
    QTreeWidgetItem* selected = source ? source->currentItem() : nullptr;
    if (!NodeHasItem(selected) || !NodeIsCategory(selected))
        return;
    FlagTerminalsForCategories(0);
    const quint16 id = NodeId(selected);
    if (LinkRoot(id))
        return;
    AddLinkNode(nullptr, trvCatLink, CategoryName(id), true, id, 3);
}

bool TfrmPLU::AddLink(QTreeWidget* source, QTreeWidgetItem* target)
{
    QTreeWidgetItem* selected = source ? source->currentItem() : nullptr;
    if (!NodeHasItem(target) || !NodeHasItem(selected))
        return false;
    auto refuse = [](const QString& text) {
        ShowMessageBox(TranslateText(text), Tr("Warning"), MB_OK);
        return false;
    };
    if (!NodeIsCategory(target))
        return refuse(QStringLiteral("Unable to add a link to a PLU item."));
    CategoryStruct* t = Record<CategoryStruct>(categories_, NodeId(target));
    if (!t)
        return false;
    if (NodeIsCategory(selected)) {
        if (IsProductLink(t->Link1) || IsProductLink(t->Link2))
            return refuse(kMaximumText);
        quint16* slot = !LinkSet(t->Link1) ? &t->Link1 : !LinkSet(t->Link2) ? &t->Link2 : nullptr;
        if (!slot)
            return refuse(kMaximumText);
        *slot = quint16(kCategoryLinkBase + NodeId(selected));
        t->Changed = 1;
        AddLinkRoot(source);
        target->setExpanded(true);
        return true;
    }
    const quint16 product = NodeId(selected);
    if (!Record<ProdStruct>(products_, product))
        return refuse(QStringLiteral("Invalid source node data."));
    if (LinkSet(t->Link1) || LinkSet(t->Link2))
        return refuse(kMaximumText);
    FlagTerminalsForCategories(0);
    t->Link1 = product;
    t->Changed = 1;
    target->setExpanded(true);
    return true;
}

void TfrmPLU::trvCatLinkDragDrop(QTreeWidget* source, QTreeWidgetItem* target)
{
    trvCatLink->setUpdatesEnabled(false);
    if (source == trvCatProd) {
        if (target)
            AddLink(source, target);
        else
            AddLinkRoot(source);
        RefreshLinkTree();
    } else if (source == trvCatLink) {
        QTreeWidgetItem* dragged = trvCatLink->currentItem();
        if (target && dragged && target != dragged) {
            if (AddLink(trvCatLink, target))
                RemoveLinkNode(dragged, false);
            RefreshLinkTree();
        }
    }
    trvCatLink->setUpdatesEnabled(true);
}

void TfrmPLU::trvCatProdDragDrop(QTreeWidget* source)
{
    if (source != trvCatLink)
        return;
    if (QTreeWidgetItem* dragged = trvCatLink->currentItem()) {
        RemoveLinkNode(dragged, true);
        RefreshLinkTree();
    }
}

void TfrmPLU::Delete1Click()
{
    QTreeWidgetItem* node = trvCatLink->currentItem();
    if (!NodeHasItem(node))
        return;
    trvCatLink->setUpdatesEnabled(false);
    RemoveLinkNode(node, true);
    RefreshLinkTree();
    trvCatLink->setUpdatesEnabled(true);
}

} // namespace bv
