#include "dialogs/movements/movements_common.h"

#include "dialogs/movements/paged_lookup.h"
#include "framework/application_manager.h"
#include "framework/bo_sql.h"
#include "objects/money_text.h"
#include "objects/stock/stock_quantity.h"
#include "objects/stock/stock_supplier.h"
#include "objects/stock/retail.h"
#include "objects/stock/stock_list.h"
#include "ui/grid_director.h"
#include "ui/lookup_combo.h"
#include "ui/selection_dialogs.h"
#include "ui/small_dialogs.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QStyledItemDelegate>
#include <QTableView>

#include <cmath>

namespace bv {

QLineEdit* MovementEdit(QWidget* parent, const QString& name, bool readOnly)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(readOnly);
    return e;
}

QComboBox* MovementCombo(QWidget* parent, const QString& name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    return c;
}

QCheckBox* MovementCheck(QWidget* parent, const QString& name, const QString& caption)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    return c;
}

QDateEdit* MovementDate(QWidget* parent, const QString& name)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setDate(QDate::currentDate());
    return d;
}

QPushButton* MovementButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

std::vector<QPushButton*> ButtonsAfter(QBoxLayout* row, QPushButton* after, std::initializer_list<std::pair<const char*, QString>> buttons)
{
    std::vector<QPushButton*> made;
    for (const auto& [name, caption] : buttons) {
        QPushButton* b = MovementButton(row->parentWidget(), name, caption);
        row->insertWidget(row->indexOf(after) + 1, b);
        made.push_back(b);
    }
    return made;
}

QGroupBox* MovementReportGroup(QWidget* parent, const char* name, const QString& caption, QPushButton*& print, QPushButton*& preview,
                               const char* printName, const char* previewName)
{
    auto* g = new QGroupBox(caption, parent);
    g->setObjectName(QLatin1String(name));
    auto* row = new QHBoxLayout(g);
    print = MovementButton(g, printName, QStringLiteral("Print"));
    preview = MovementButton(g, previewName, QStringLiteral("Preview"));
    row->addWidget(print);
    row->addWidget(preview);
    return g;
}

double NumberText(QString text)
{
    text.remove(QLatin1Char('$')).remove(QLatin1Char(',')).remove(QLatin1Char(' '));
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : 0;
}

QString Number6(double value) { return QString::number(value, 'f', 6); }

double Round6(double value) { return std::round(value * 1e6) / 1e6; }

QString MoneyShown(double value) { return MoneyText(value); }

BoSql SupplierStockLookupSql(int supplierID, int organisationID, bool showAll)
{
    BoSql sql{QStringLiteral("select"),
              QStringLiteral("Distinct  S.ID as SID"),
              QStringLiteral(",Description as SDESC"),
              QStringLiteral(",Code as SCODE"),
              QStringLiteral(",ISNULL(SS.SupplierCode,'') as SSCODE"),
              QStringLiteral(",PLU as SPLU"),
              QStringLiteral("from tblStock S"),
              QStringLiteral("  left outer join tblStockSupplier SS on (S.ID = SS.StockID)"),
              QStringLiteral("where"),
              QStringLiteral(" StockType = 'S' ")};
    if (!showAll)
        sql.Add(QStringLiteral("and (SS.SupplierID = ?)"), supplierID);
    sql.Add(QStringLiteral("and ( CategoryID in ("))
        .Add(QStringLiteral("            select ID from tblCategory where GroupID in ("))
        .Add(QStringLiteral("             select ID from tblGroup where OrganizationID = ?"), organisationID)
        .Add(QStringLiteral("          ) ) )"));
    return sql;
}

void SetupSupplierStockLookup(TDevExExtLookupComboDirector& director)
{
    director.AddField(QStringLiteral("SSCODE"), QStringLiteral("Supply Code"), 80);
    director.AddField(QStringLiteral("SDESC"), QStringLiteral("Description"), 120);
    director.AddField(QStringLiteral("SCODE"), QStringLiteral("Code"), 80);
    director.AddFieldInteger(QStringLiteral("SID"), QStringLiteral("ID"), 20);
    director.SetFieldVisible(QStringLiteral("SID"), false);
    director.AddFieldInteger(QStringLiteral("SPLU"), QStringLiteral("PLU"), 60);
    director.SetKeyField(QStringLiteral("SID"));
    director.SetDisplayField(QStringLiteral("SDESC"));
}

std::unique_ptr<TPagedLookupModel> SupplierStockLookupModel(TDevExExtLookupComboDirector& director, TcxExtLookupComboBox* combo)
{
    auto model = std::make_unique<TPagedLookupModel>(
        QStringList{QStringLiteral("SSCODE"), QStringLiteral("SDESC"), QStringLiteral("SCODE"), QStringLiteral("SID"), QStringLiteral("SPLU")},
        QStringList{QStringLiteral("Supply Code"), QStringLiteral("Description"), QStringLiteral("Code"), QStringLiteral("ID"),
                    QStringLiteral("PLU")});
    combo->setModel(model.get());
    // The view's columns were reset with the model: shown text, widths and the hidden key again.
    director.SetDisplayField(QStringLiteral("SDESC"));
    director.SetFieldVisible(QStringLiteral("SID"), false);
    return model;
}

bool LoadSupplierStockLookup(TPagedLookupModel& model, int supplierID, int organisationID, bool showAll)
{
    return model.SetQuery(SupplierStockLookupSql(supplierID, organisationID, showAll), QStringLiteral("SDESC, SID, SSCODE"));
}

QColor PurchaseTaxColour(const TStock& stock, int supplierID)
{
    if (stock.SupplierTaxExempt)
        return Qt::black;
    return StockSupplierIsInclusive(stock.ID, supplierID) ? QColor(Qt::red) : QColor(0x80, 0, 0);
}

QString PurchaseTaxStatus(const TStock& stock, int supplierID, double rate)
{
    if (stock.SupplierTaxExempt)
        return QStringLiteral("Selected Stock is tax exempt");
    const QString percent = QString::number(rate * 100);
    return StockSupplierIsInclusive(stock.ID, supplierID)
               ? QStringLiteral("Selected stock is tax inclusive at a rate of ") + percent + QLatin1Char('%')
               : QStringLiteral("Selected stock is tax exclusive at a rate of ") + percent + QLatin1Char('%');
}

namespace {

class TRowColourDelegate : public QStyledItemDelegate {
public:
    TRowColourDelegate(TDevExQuantumGridDirector& grid, std::function<QColor(int)> colour)
        : QStyledItemDelegate(grid.GridView()), grid_(grid), colour_(std::move(colour))
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->state & QStyle::State_Selected)
            return;
        const int row = grid_.Proxy()->mapToSource(index).row();
        if (const QColor c = colour_(row); c.isValid())
            option->palette.setColor(QPalette::Text, c);
    }

private:
    TDevExQuantumGridDirector& grid_;
    std::function<QColor(int)> colour_;
};

} // namespace

void SetRowTextColours(TDevExQuantumGridDirector& grid, std::function<QColor(int row)> colour)
{
    grid.GridView()->setItemDelegate(new TRowColourDelegate(grid, std::move(colour)));
}

QWidget* MakeTaxKeyPanel(QWidget* parent)
{
    auto* key = new QWidget(parent);
    key->setObjectName(QStringLiteral("pnlKey"));
    auto* row = new QHBoxLayout(key);
    row->setContentsMargins(8, 0, 0, 0);
    auto* title = new QLabel(QStringLiteral("KEY"), key);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    row->addWidget(title);
    const std::pair<QColor, const char*> samples[] = {
        {Qt::red, "Tax Inclusive"}, {QColor(0x80, 0, 0), "Tax Exclusive"}, {Qt::black, "Tax Exempt"}};
    for (const auto& [colour, caption] : samples) {
        auto* sample = new QLabel(QStringLiteral("Text"), key);
        sample->setStyleSheet(QStringLiteral("color: %1").arg(colour.name()));
        row->addWidget(sample);
        row->addWidget(new QLabel(QLatin1String(caption), key));
    }
    return key;
}

double PerDisplayUnit(const TStockQuantity& q, TEnumStockUnitType unit, double perBase)
{
    const double factor = q.AmountFromDisplay(unit, 1.0);
    return factor == 0 ? 0 : perBase / factor;
}

bool LaunchRetailSelection(int organisationID, int supplierID, std::vector<int>& retailIDs)
{
    retailIDs.clear();
    TmgrRetail candidates;
    RetailSelectionCandidates(organisationID, supplierID, candidates);
    if (candidates.GetCount() == 0)
        return false;
    TddSelectListQuantum select;
    for (int i = 0; i < candidates.GetCount(); ++i)
        select.AddItem(candidates.GetItem(i)->DisplayString(), candidates.GetItem(i));
    if (!select.Direct())
        return false;
    while (void* chosen = select.GetNextSelectedObject())
        retailIDs.push_back(static_cast<TRetail*>(chosen)->ID);
    return !retailIDs.empty();
}

bool LaunchStockSelection(int retailID, std::vector<int>& stockIDs)
{
    stockIDs.clear();
    TmgrStock offered;
    offered.Flt()->RetailID = retailID;
    offered.Flt()->TypeRetail = bfFilterYes;
    offered.Load();
    if (offered.GetCount() == 0)
        return false;
    TddStockSelectListQuantum select;
    select.InitializeAvailStock(&offered);
    select.SetRetailVisible(true);
    if (!select.Direct())
        return false;
    while (TStock* chosen = select.GetNextSelectedStock())
        stockIDs.push_back(chosen->ID);
    return !stockIDs.empty();
}

bool ShowSuppliers() { return !AppMgr || AppMgr->ShowSuppliers(); }

void FillUnitCombo(QComboBox* combo, TEnumStockUnitType unit)
{
    combo->clear();
    combo->addItems(TStockUnitType::AsStrings(ShowSuppliers()));
    const int index = TStockUnitType(unit).AsIndex(ShowSuppliers());
    combo->setCurrentIndex(index >= 0 ? index : combo->count() - 1);
}

TEnumStockUnitType UnitOfCombo(const QComboBox* combo)
{
    TStockUnitType unit;
    unit.SetFromIndex(combo->currentIndex(), ShowSuppliers());
    return unit.Value;
}

} // namespace bv
