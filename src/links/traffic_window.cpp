#include "links/traffic_window.h"

#include "links/traffic.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTextOption>
#include <QTimer>
#include <QVBoxLayout>

namespace bv {

namespace {

TfrmTraffic* g_window = nullptr;

// Draws an item's tab-separated columns at tab stops 100 pixels apart.
class TabbedItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        opt.widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        QTextOption to(Qt::AlignLeft | Qt::AlignVCenter);
        to.setTabStopDistance(100);
        painter->save();
        painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                             : QPalette::Text));
        painter->drawText(QRectF(opt.rect.adjusted(2, 0, -2, 0)), text, to);
        painter->restore();
    }
};

} // namespace

TfrmTraffic::TfrmTraffic(TTraffic& traffic, QWidget* parent)
    : QDialog(parent), ListBox1(new QListWidget(this)), btnOK(new QPushButton(QStringLiteral("OK"), this)),
      btnClear(new QPushButton(QStringLiteral("&Clear"), this)), Timer1(new QTimer(this)), traffic_(traffic)
{
    setObjectName(QStringLiteral("frmTraffic"));
    setWindowTitle(QStringLiteral("frmTraffic"));
    setAttribute(Qt::WA_DeleteOnClose);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setItemDelegate(new TabbedItemDelegate(ListBox1));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnClear->setObjectName(QStringLiteral("btnClear"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnClear);
    buttons->addWidget(btnOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListBox1);
    layout->addLayout(buttons);
    resize(460, 320);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnClear, &QPushButton::clicked, this, [this] {
        traffic_.Reset();
        ShowCounters();
    });
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &TfrmTraffic::ShowCounters);
    Timer1->start();
    g_window = this;
    ShowCounters();
}

TfrmTraffic::~TfrmTraffic()
{
    if (g_window == this)
        g_window = nullptr;
}

void TfrmTraffic::ShowCounters()
{
    ListBox1->setUpdatesEnabled(false);
    ListBox1->clear();
    ListBox1->addItems(traffic_.Lines());
    ListBox1->setUpdatesEnabled(true);
}

TfrmTraffic* frmTraffic()
{
    return g_window;
}

void ShowTrafficWindow(TTraffic& traffic, QWidget* parent)
{
    auto* w = new TfrmTraffic(traffic, parent);
    w->exec();
}

} // namespace bv
