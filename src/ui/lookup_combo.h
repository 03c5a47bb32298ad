#pragma once
// A combo whose drop-down is a grid over one query on "GLOBAL" (TDevExExtLookupComboDirector), and
// TAutoGridCombo, which writes the query of a combo kind (rows keyed by KFID, shown by DESCR), keeps
// the chosen row as a business object and validates the choice. No caller text reaches the SQL:
// conditions name a column of the kind's query and bind their value.

#include "ui/combos.h"

#include <QComboBox>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

class QTableView;

namespace bv {

class BoSql;

class TcxExtLookupComboBox : public QComboBox {
public:
    explicit TcxExtLookupComboBox(QWidget* parent = nullptr);
    QTableView* DropDown() const { return view_; }
    std::function<void(int buttonIndex)> OnButtonClick;
    std::function<void()> OnEditValueChanged;
    void AddEllipsis();

private:
    QTableView* view_;
};

struct TLookupColumn {
    QString Name, Caption;
    int Width = 64;
    enum class Type { Text, Integer, DateTime, Boolean } Kind = Type::Text;
    bool Visible = true;
};

class TDevExExtLookupComboDirector {
public:
    explicit TDevExExtLookupComboDirector(TcxExtLookupComboBox* combo);
    ~TDevExExtLookupComboDirector();

    TLookupColumn* AddFieldStandard(const QString& name, const QString& caption, int width);
    TLookupColumn* AddField(const QString& name, const QString& caption, int width);
    TLookupColumn* AddFieldInteger(const QString& name, const QString& caption, int width);
    TLookupColumn* AddFieldDateTime(const QString& name, const QString& caption, int width);
    TLookupColumn* AddFieldBoolean(const QString& name, const QString& caption, int width);
    TLookupColumn* FieldByName(const QString& name);
    static bool ValidateFieldName(const QString& name) { return !name.contains(QLatin1Char(' ')); }
    void SetFieldVisible(const QString& name, bool visible);
    void SetKeyField(const QString& name) { key_ = name; }
    void SetDisplayField(const QString& name);
    void SetOptionGrouping(bool) {}
    void SetOptionAutoSize(bool on);
    void SetOptionFiltering(bool on) { filtering_ = on; }
    // Runs the statement and shows its rows; false when it failed (no rows then).
    bool AssignDataQuery(const BoSql& sql);
    int GetFieldValueAsInteger(const QString& name) const;
    void SetFieldValueByInteger(const QString& name, int value);
    void SetFirstFieldSelected();
    // The drop-down's "like" filter on a column ("%" wildcards put around the text).
    void ApplyLikeFilter(const QString& name, const QString& text);
    int RowCount() const { return proxy_.rowCount(); }
    QVariant RowValue(int row, const QString& name) const;
    void LoadFromRegistry(const QString& key);
    void SaveToRegistry(const QString& key);

private:
    int ColumnIndex(const QString& name) const;
    void Show();

    QPointer<TcxExtLookupComboBox> combo_;
    QStandardItemModel model_;
    QSortFilterProxyModel proxy_;
    std::vector<TLookupColumn> columns_;
    QString key_, display_;
    bool filtering_ = true;
};

// One condition of a lookup: a column of the kind's query (alias.Column), an operator and a bound value.
struct TLookupCondition {
    QString Column;
    QString Operator = QStringLiteral("=");
    QVariant Value;
};

class TAutoGridCombo {
public:
    TAutoGridCombo(TcxExtLookupComboBox* combo, TComboType type, const QString& registryKey = {});
    ~TAutoGridCombo();
    TAutoGridCombo(const TAutoGridCombo&) = delete;
    TAutoGridCombo& operator=(const TAutoGridCombo&) = delete;

    void InitializeSystemClerk(const TClerk* clerk);
    void InitializeOrganizationFilter(int organisationID) { organisationFilter_ = organisationID; }
    // Builds and runs the kind's query; false when a condition names no column of it or the query failed.
    bool Execute(const std::vector<TLookupCondition>& conditions = {}, bool option = false);
    void SetKeyField(int id);
    int GetFieldValue() const;
    void ComboEditValueChanged(bool withSender = true);
    void AddEllipsis();
    void Click(int index) { ComboButtonClick(index); }
    void ComboButtonClick(int buttonIndex);
    bool ValidateSelection(QStringList* errors, const QString& message = {});
    void LoadFromRegistry();
    void SaveToRegistry();
    void InitializeFields(bool option);
    void InitializeSelectedObject();

    TBASEObject* SelectedObject() const { return selection_.get(); }
    TDevExExtLookupComboDirector& Director() { return director_; }
    std::function<void(TAutoGridCombo*)> OnChange;
    // The statement of the last Execute (for the log and tests).
    QString LastSql;

private:
    bool BuildQuery(const std::vector<TLookupCondition>& conditions, bool option, BoSql& sql) const;
    int OrganisationID() const;

    QPointer<TcxExtLookupComboBox> combo_;
    TDevExExtLookupComboDirector director_;
    std::unique_ptr<TBASEObject> selection_;
    TClerk clerk_;
    TComboType type_;
    bool fieldsInitialised_ = false;
    int organisationFilter_ = 0;
    std::vector<TLookupCondition> conditions_;
    bool lastOption_ = false;
    QString registryKey_;
    bool updating_ = false;
};

} // namespace bv
