#pragma once
// What the movement dialogs (orders, deliveries, transfers, stock takes) share: small control
// makers, number texts as the edits show them, the supplier's stock lookup with bound values,
// the tax colours of a purchase line and the "KEY" legend, and the unit combos.

#include "objects/stock/stock_unit_type.h"

#include <QColor>
#include <QString>
#include <functional>
#include <initializer_list>
#include <utility>
#include <memory>
#include <vector>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QPushButton;
class QLabel;
class QLineEdit;
class QWidget;

namespace bv {

class BoSql;
class TDevExExtLookupComboDirector;
class TDevExQuantumGridDirector;
class TPagedLookupModel;
class TcxExtLookupComboBox;
class TStock;
class TStockQuantity;

QLineEdit* MovementEdit(QWidget* parent, const QString& name, bool readOnly = false);
QComboBox* MovementCombo(QWidget* parent, const QString& name);
QCheckBox* MovementCheck(QWidget* parent, const QString& name, const QString& caption);
QDateEdit* MovementDate(QWidget* parent, const QString& name);
QPushButton* MovementButton(QWidget* parent, const char* name, const QString& caption);
// New buttons (name, caption) of the row's panel placed one by one just after `after`, so the
// last stands first; none of them is a default button.
std::vector<QPushButton*> ButtonsAfter(QBoxLayout* row, QPushButton* after, std::initializer_list<std::pair<const char*, QString>> buttons);
// A report group: "Print" and "Preview" side by side.
QGroupBox* MovementReportGroup(QWidget* parent, const char* name, const QString& caption, QPushButton*& print, QPushButton*& preview,
                               const char* printName, const char* previewName);

// A number as typed ("$1,200.50", "-3", ""): an empty or unreadable text is 0.
double NumberText(QString text);
// Six decimals, as the quantity and cost edits show them.
QString Number6(double value);
// Rounded to six decimals, as the grids keep quantities and costs.
double Round6(double value);
// Money with two decimals and the site's sign ("$,0.00;-$,0.00").
QString MoneyShown(double value);

// The supplied stock of the organisation's categories, with the supplier's code; only the
// supplier's items unless `showAll`. Every ID is bound.
BoSql SupplierStockLookupSql(int supplierID, int organisationID, bool showAll);
// The lookup's columns: "SSCODE", "SDESC", "SCODE", hidden key "SID", "SPLU"; shown text SDESC.
void SetupSupplierStockLookup(TDevExExtLookupComboDirector& director);
// The lookup's rows in those columns, read a page at a time as the drop-down scrolls; set on
// the director's combo in place of the director's own rows.
std::unique_ptr<TPagedLookupModel> SupplierStockLookupModel(TDevExExtLookupComboDirector& director, TcxExtLookupComboBox* combo);
bool LoadSupplierStockLookup(TPagedLookupModel& model, int supplierID, int organisationID, bool showAll);

// The colour of a purchase line's text: black for stock exempt from supplier tax, else red for
// a tax-inclusive supplier entry, maroon for an exclusive one.
QColor PurchaseTaxColour(const TStock& stock, int supplierID);
// The status line of a chosen stock: exempt, or tax in- or exclusive at the rate.
QString PurchaseTaxStatus(const TStock& stock, int supplierID, double rate);
// Draws each grid row's text in the colour the callback gives for its list row (the selected
// row keeps the selection's colours).
void SetRowTextColours(TDevExQuantumGridDirector& grid, std::function<QColor(int row)> colour);
// The "KEY" panel: samples in red, maroon and black.
QWidget* MakeTaxKeyPanel(QWidget* parent);

// The unit type names in a combo ("PURCHASE" only where suppliers are shown), set to `unit`.
void FillUnitCombo(QComboBox* combo, TEnumStockUnitType unit);
TEnumStockUnitType UnitOfCombo(const QComboBox* combo);
// A figure per base unit as it is per display unit of the quantity's item (0 for a unit of no
// base units).
double PerDisplayUnit(const TStockQuantity& q, TEnumStockUnitType unit, double perBase);
// The retail items of the organisation (and supplier, when given) offered for choice; the
// chosen ones' IDs. False when cancelled or none was offered.
bool LaunchRetailSelection(int organisationID, int supplierID, std::vector<int>& retailIDs);
// The stock of one retail item (its retail stock items) offered for choice; the chosen IDs.
bool LaunchStockSelection(int retailID, std::vector<int>& stockIDs);
// Suppliers are shown in every edition that keeps stock.
bool ShowSuppliers();

} // namespace bv
